-- Demo data for the embedded demo database.
INSERT INTO VyqParameter (Sektion, Schluessel, Wert) VALUES
  ('ProgrammEinstellungen', 'KollisionsPruefungBenutzer', '1');
