#pragma once
// The refusal messages of appointment and participant writes, the block of lines that names
// the appointment in them, and the reply that carries them.
#include <string>

#include "data/Query.h"
#include "data/RestRessource.h"

namespace Qvz::Models::TerminMeldungen {

// Line breaks of the app's message texts: a line feed, then a carriage return.
inline constexpr const char* LfCr = "\n\r";

inline constexpr const char* NichtGefunden =
    "Folgender Termin wurde nicht bearbeitet, da der Termin auf dem Server nicht gefunden "
    "wurde. ";
inline constexpr const char* Aktueller =
    "Folgender Termin wurde nicht bearbeitet, da der Termin auf dem Server aktueller ist. Die "
    "Gruppen Dokumentation wurde angehängt. ";
inline constexpr const char* Gesperrt =
    "Folgender Termin wurde nicht bearbeitet, da der Termin auf dem Server gesperrt ist. In "
    "Kürze erfolgt ein weiterer Versuch. ";
inline constexpr const char* LoeschenGesperrt =
    "Folgender Termin wurde nicht gelöscht, da der Termin auf dem Server gesperrt ist. In Kürze "
    "erfolgt ein weiterer Versuch. ";

// "ID: ", "Betreff: ", "Von: " and "Bis: " with their values, without a final line break.
std::string TerminBlock(const std::string& AID, const std::string& ABetreff,
                        const std::string& AVon, const std::string& ABis);
// The sentence, an empty line and the block.
std::string Meldung(const char* ASatz, const std::string& ABlock);
// The message with the subject and times of the appointment that ASQL reads with :ID := AID
// on a query of its own; its errors pass to the caller.
std::string MeldungMitServerZeile(const char* ASatz, const std::string& AIDText,
                                  Data::TQvzADOQuery& AZeile, const std::string& ASQL, int AID);

// The reply of a write: an array of one object with the envelope pairs.
std::string AntwortMitUmschlag(const TRestRessource& ARessource);
// The same with "NeueIDVomServer" as a JSON number.
std::string AntwortMitNeuerID(const TRestRessource& ARessource, long long ANeueID);

}  // namespace Qvz::Models::TerminMeldungen
