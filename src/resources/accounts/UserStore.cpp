/*
 * Keeps the login accounts in a text file and decides logins and token checks against it. The
 * administrative functions lock, read, change and atomically replace the file, while a TUserStore
 * works on a copy in memory that it reads again when the file's stamp changes. A login passes the
 * name check, the throttle counters and a hash verification on the password pool, in that order,
 * and its result goes back into the counters. The copy, the stamp and the counters share one
 * mutex, which is not held while the hash is verified.
 */
#include "resources/accounts/UserStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8proc.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "base/Exceptions.h"
#include "base/ProtokollWriter.h"
#include "base/Utf8.h"
#include "resources/accounts/PasswordPool.h"

namespace Qvz::Accounts {
namespace {

// Names of unknown users are checked against this hash, so that the time of a reply does
// not tell which names exist.
const std::string& DummyHash() {
  // Made once per process by HashPassword itself, so checking against it costs as much as checking
  // against a newly set password.
  static const std::string hash = [] {
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    return HashPassword(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
  }();
  return hash;
}

void InitSodium() {
  // sodium_init returns 1 when the library was started before, which is as good as 0. The static
  // keeps the result, so after a failed start each later call throws again.
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw Exception("Die Kryptographie-Bibliothek libsodium lässt sich nicht starten.");
}

// Reads errno, so it has to come before the next system call. Error paths that still close or
// unlink something therefore store the reason first.
std::string SysError() { return std::strerror(errno); }

// Wall-clock seconds, because the value is stored in the file and compared with the issue times of
// tokens. The throttle uses the steady clock instead.
std::int64_t UnixNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Serialises the read-modify-write of the "user" commands across processes.
class TLockFile {
 public:
  // The lock is taken on a file of its own because the user file is replaced by a rename: a lock
  // on it would stay with the old inode and not stop the next process. The constructor returns
  // only once the lock is held.
  explicit TLockFile(const std::filesystem::path& file) {
    const std::string path = file.string() + ".lock";
    FFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (FFd < 0)
      throw EFileError("Die Sperrdatei " + path + " kann nicht geöffnet werden: " + SysError());
    // Made by root, it would bar the server's own account from the next change. Only root
    // can hand it over; for anyone else it already is their own.
    struct stat users {
    }, lock{};
    if (::stat(file.c_str(), &users) == 0 && ::fstat(FFd, &lock) == 0 &&
        (lock.st_uid != users.st_uid || lock.st_gid != users.st_gid)) {
      const int handedOver = ::fchown(FFd, users.st_uid, users.st_gid);
      (void)handedOver;
    }
    // Waits without a time limit; a signal that interrupts the wait only starts it again.
    while (::flock(FFd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      // The destructor does not run for a constructor that throws, so the descriptor is closed
      // here.
      const std::string reason = SysError();
      ::close(FFd);
      throw EFileError("Die Sperrdatei " + path + " kann nicht gesperrt werden: " + reason);
    }
  }
  // Closing the descriptor releases the lock. The lock file itself stays, since deleting it could
  // let two processes lock different files under one name.
  ~TLockFile() { ::close(FFd); }
  TLockFile(const TLockFile&) = delete;
  TLockFile& operator=(const TLockFile&) = delete;

 private:
  int FFd = -1;
};

// A missing file holds no users.
TUserFileContent ReadUserFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  std::ifstream in(file, std::ios::binary);
  if (!in) throw EFileError("Die Benutzerdatei " + file.string() + " kann nicht gelesen werden.");
  std::ostringstream os;
  // With an empty file this sets the fail bit of os, not of in. The check below therefore lets an
  // empty file through, and it parses as one without users.
  os << in.rdbuf();
  if (in.bad())
    throw EFileError("Die Benutzerdatei " + file.string() + " kann nicht gelesen werden.");
  return ParseUserFile(os.str());
}

// Temporary file beside the target, flushed to disk, then renamed over it: a reader sees
// the old or the new file, never half of one.
// The replacement keeps the owner, group and mode of the file it replaces, so that a
// command run as root leaves the file readable for the server's own account.
void WriteAtomically(const std::filesystem::path& file, const std::string& text) {
  const std::string target = file.string();
  const std::string temp = target + ".tmp";
  struct stat old {};
  const bool replaces = ::stat(target.c_str(), &old) == 0;
  // The mask keeps the permission, set-id and sticky bits and drops the file type. A new file is
  // for its owner alone.
  const mode_t mode = replaces ? (old.st_mode & 07777) : 0600;
  // Opened with 0600 whatever the final mode is, so the hashes are not readable for others before
  // owner and mode are set. Truncating clears what an interrupted run left behind. The temporary
  // name is fixed, so callers must hold the TLockFile.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) throw EFileError("Die Datei " + temp + " kann nicht angelegt werden: " + SysError());
  // For failures while fd is open; after the close below it would close the descriptor a second
  // time.
  auto fail = [&](const std::string& what) {
    const std::string reason = SysError();
    ::close(fd);
    ::unlink(temp.c_str());
    throw EFileError(what + ": " + reason);
  };
  if (replaces) {
    struct stat now {};
    if (::fstat(fd, &now) != 0) fail("Die Datei " + temp + " kann nicht gelesen werden");
    // The owner is changed only if it differs, because an ordinary account may not give files away
    // and would fail here needlessly.
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
      fail("Besitzer und Gruppe von " + target + " können nicht übernommen werden");
  }
  // After the owner: changing it clears the set-id bits.
  if (::fchmod(fd, mode) != 0) fail("Die Rechte von " + temp + " können nicht gesetzt werden");
  std::size_t done = 0;
  // write may take only part of the text, so the loop goes on from what is done. A result of 0
  // counts as a failure and cannot keep the loop running forever.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail("Die Datei " + temp + " kann nicht geschrieben werden");
    done += static_cast<std::size_t>(n);
  }
  // The content has to be on disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  if (::fsync(fd) != 0) fail("Die Datei " + temp + " kann nicht geschrieben werden");
  // Some file systems report a failed write only on close, so its result still decides whether the
  // old file is replaced.
  if (::close(fd) != 0) {
    const std::string reason = SysError();
    ::unlink(temp.c_str());
    throw EFileError("Die Datei " + temp + " kann nicht geschrieben werden: " + reason);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string reason = SysError();
    ::unlink(temp.c_str());
    throw EFileError("Die Benutzerdatei " + target + " kann nicht ersetzt werden: " + reason);
  }
  const std::string dir = file.has_parent_path() ? file.parent_path().string() : ".";
  // Flushing the directory makes the rename itself last through a crash. A failure here is
  // ignored, because the new file is already in place.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

// The parser stops at the first bad line, so writing its result back would lose that line and
// those after it. That is why a damaged file is refused. Callers hold the lock from here until the
// write.
TUserFileContent ReadForChange(const std::filesystem::path& file) {
  TUserFileContent content = ReadUserFile(file);
  if (!content.Ok())
    throw Exception("Die Benutzerdatei " + file.string() + " ist beschädigt (" + content.Error +
                    "); sie wird nicht geändert.");
  return content;
}

// Compares folded names, so "Anna" finds "anna". The pointer leads into the vector and is invalid
// once an element is added or removed; null means no such user.
TUserEntry* FindUser(std::vector<TUserEntry>& users, const std::string& name) {
  const std::string folded = FoldUserName(name);
  for (auto& u : users)
    if (FoldUserName(u.Name) == folded) return &u;
  return nullptr;
}

// The check functions return the reason for a refusal as text, and an empty text means accepted.
void CheckOrThrow(const std::string& reason) {
  if (!reason.empty()) throw Exception(reason);
}

void Log(const std::string& text) {
  try {
    Protokoll(text);
  } catch (...) {
    // A log that cannot be written does not decide a login.
  }
}

}  // namespace

// The key under which names are compared: composed and case-folded, so that "Straße" and "STRASSE"
// both give "strasse", and an "ü" of one or two code points is the same.
std::string FoldUserName(std::string_view name) {
  utf8proc_uint8_t* folded = nullptr;
  const utf8proc_ssize_t n = utf8proc_map(
      reinterpret_cast<const utf8proc_uint8_t*>(name.data()),
      static_cast<utf8proc_ssize_t>(name.size()), &folded,
      static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
  if (n < 0) return std::string(name);  // not UTF-8: compared as the bytes stand
  // The buffer comes from malloc inside utf8proc, so it is copied and then released with free.
  std::string out(reinterpret_cast<const char*>(folded), static_cast<std::size_t>(n));
  std::free(folded);
  return out;
}

std::string CheckUserName(std::string_view name) {
  if (name.empty()) return "Der Benutzername darf nicht leer sein.";
  if (name.size() > MaxUserNameBytes)
    return "Der Benutzername ist länger als " + std::to_string(MaxUserNameBytes) + " Bytes.";
  if (Utf8::Encode(Utf8::Decode(name)) != name)
    return "Der Benutzername ist kein gültiger UTF-8-Text.";
  // Tab and line feed are among these, and they separate the fields and lines of the user file.
  // The bytes of multi-byte UTF-8 characters are 0x80 or higher and pass.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return "Der Benutzername enthält Steuerzeichen.";
  if (name.front() == ' ' || name.back() == ' ')
    return "Der Benutzername darf nicht mit einem Leerzeichen beginnen oder enden.";
  return {};
}

std::string CheckNewPassword(std::string_view password) {
  if (password.empty()) return "Das Passwort darf nicht leer sein.";
  // Check applies the same bound, so a password accepted here is not turned away there for its
  // length.
  if (password.size() > MaxPasswordBytes)
    return "Das Passwort ist länger als " + std::to_string(MaxPasswordBytes) + " Bytes.";
  return {};
}

// A line is name, tab, hash and optionally another tab with the Unix time of the last password
// change. On an error, Users may already hold the lines before it, so callers must test Ok()
// first.
TUserFileContent ParseUserFile(std::string_view text) {
  TUserFileContent out;
  std::map<std::string, std::size_t> seen;  // folded name -> line
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // The last line needs no line feed: pos then ends up beyond the text and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are skipped but have been counted, so the numbers in messages match those of an
    // editor.
    if (line.empty()) continue;
    const std::string where = "Zeile " + std::to_string(lineNo) + ": ";
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      out.Error = where + "kein Tabulator zwischen Name und Hash";
      return out;
    }
    std::string_view rest = line.substr(tab + 1);
    std::string_view changed;
    if (const std::size_t second = rest.find('\t'); second != std::string_view::npos) {
      changed = rest.substr(second + 1);
      rest = rest.substr(0, second);
    }
    TUserEntry entry{std::string(line.substr(0, tab)), std::string(rest)};
    if (!changed.empty()) {
      const auto [end, ec] =
          std::from_chars(changed.data(), changed.data() + changed.size(), entry.PasswordChanged);
      // Refuses trailing text as in "12x", a further tab, and negative values, which from_chars
      // accepts for a signed type.
      if (ec != std::errc{} || end != changed.data() + changed.size() ||
          entry.PasswordChanged < 0) {
        out.Error = where + "keine gültige Zeit der letzten Passwortänderung";
        return out;
      }
    }
    if (const std::string reason = CheckUserName(entry.Name); !reason.empty()) {
      out.Error = where + reason;
      return out;
    }
    // Staying below crypto_pwhash_STRBYTES leaves room for the terminating zero in
    // VerifyPassword's buffer.
    const bool hashShape = entry.Hash.rfind("$argon2id$", 0) == 0 &&
                           entry.Hash.size() < crypto_pwhash_STRBYTES &&
                           entry.Hash.find_first_of(" \t\r\n") == std::string::npos;
    if (!hashShape) {
      out.Error = where + "kein gültiger Argon2id-Hash";
      return out;
    }
    // Names that fold alike are one user, so "Anna" and "anna" in two lines are an error; it would
    // otherwise be unclear whose hash counts.
    const auto [it, added] = seen.emplace(FoldUserName(entry.Name), lineNo);
    if (!added) {
      out.Error = where + "der Benutzer \"" + entry.Name + "\" steht schon in Zeile " +
                  std::to_string(it->second);
      return out;
    }
    out.Users.push_back(std::move(entry));
  }
  return out;
}

std::string FormatUserFile(const std::vector<TUserEntry>& users) {
  std::string out;
  for (const auto& u : users) {
    out += u.Name + "\t" + u.Hash;
    // A time of 0 is left out, so entries without a third field are written back without one.
    if (u.PasswordChanged > 0) out += "\t" + std::to_string(u.PasswordChanged);
    out += "\n";
  }
  return out;
}

std::string HashPassword(std::string_view password) {
  InitSodium();
  char out[crypto_pwhash_STRBYTES];
  // The result is a zero-terminated string that contains a fresh random salt and the cost
  // settings. Verifying thus needs nothing but this string, and hashing the same password twice
  // gives different ones.
  if (crypto_pwhash_str(out, password.data(), password.size(), HashOpsLimit, HashMemLimit) != 0)
    throw Exception("Das Passwort kann nicht verschlüsselt werden: zu wenig Speicher.");
  return out;
}

// A verification takes its memory and passes from the hash string itself, so an entry in the file
// could demand any amount. The costs are therefore read here before libsodium sees them.
bool HashWithinCeiling(std::string_view hash) {
  // "$argon2id$v=19$m=65536,t=2,p=1$salt$hash"
  const std::size_t start = hash.find("$m=");
  if (hash.rfind("$argon2id$", 0) != 0 || start == std::string_view::npos) return false;
  std::uint64_t values[3] = {};
  const char* p = hash.data() + start + 1;
  const char* end = hash.data() + hash.size();
  const char keys[3] = {'m', 't', 'p'};
  // With the example above, p starts at "m": the rounds read 65536 up to ",", 2 up to "," and 1 up
  // to "$". Another order, a missing value or a number that overflows makes the hash unacceptable.
  for (int i = 0; i < 3; ++i) {
    if (end - p < 2 || p[0] != keys[i] || p[1] != '=') return false;
    const auto [next, ec] = std::from_chars(p + 2, end, values[i]);
    if (ec != std::errc{} || next == end || *next != (i < 2 ? ',' : '$')) return false;
    p = next + 1;
  }
  return values[0] <= MaxVerifyMemKiB && values[1] <= MaxVerifyPasses &&
         values[2] <= MaxVerifyLanes;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  InitSodium();
  if (hash.size() >= crypto_pwhash_STRBYTES || !HashWithinCeiling(hash)) return false;
  // libsodium expects a zero-terminated string; the zeroed buffer and the size check above
  // guarantee the end.
  char buffer[crypto_pwhash_STRBYTES] = {};
  std::memcpy(buffer, hash.data(), hash.size());
  return crypto_pwhash_str_verify(buffer, password.data(), password.size()) == 0;
}

std::filesystem::path UsersFilePath(const std::filesystem::path& home,
                                    const TServerSettings& settings) {
  const std::filesystem::path file(settings.UsersFile);
  // A relative setting is taken from home. Normalising turns "a/../users" into "users", so that
  // ForServer, which uses the path as a key, does not create two stores for such spellings.
  return (file.is_absolute() ? file : home / file).lexically_normal();
}

void AddUser(const std::filesystem::path& file, const std::string& name,
             const std::string& password) {
  CheckOrThrow(CheckUserName(name));
  CheckOrThrow(CheckNewPassword(password));
  // Hashing is slow, so it happens before the lock is taken. Whether the name is free can only be
  // decided under the lock.
  const std::string hash = HashPassword(password);
  TLockFile lock(file);
  TUserFileContent content = ReadForChange(file);
  if (const TUserEntry* existing = FindUser(content.Users, name))
    throw Exception("Den Benutzer \"" + existing->Name + "\" gibt es schon.");
  content.Users.push_back({name, hash, UnixNow()});
  WriteAtomically(file, FormatUserFile(content.Users));
}

void SetUserPassword(const std::filesystem::path& file, const std::string& name,
                     const std::string& password) {
  CheckOrThrow(CheckNewPassword(password));
  const std::string hash = HashPassword(password);
  TLockFile lock(file);
  TUserFileContent content = ReadForChange(file);
  TUserEntry* user = FindUser(content.Users, name);
  if (!user) throw Exception("Den Benutzer \"" + name + "\" gibt es nicht.");
  user->Hash = hash;
  // The new time also ends existing sessions: AcceptsToken refuses tokens issued before it.
  user->PasswordChanged = UnixNow();
  WriteAtomically(file, FormatUserFile(content.Users));
}

void RemoveUser(const std::filesystem::path& file, const std::string& name) {
  TLockFile lock(file);
  TUserFileContent content = ReadForChange(file);
  const TUserEntry* user = FindUser(content.Users, name);
  if (!user) throw Exception("Den Benutzer \"" + name + "\" gibt es nicht.");
  // The pointer's distance from the start of the vector is the index to erase. Removing the last
  // user leaves an empty file, which is valid.
  content.Users.erase(content.Users.begin() + (user - content.Users.data()));
  WriteAtomically(file, FormatUserFile(content.Users));
}

std::vector<std::string> ListUsers(const std::filesystem::path& file) {
  // No lock is needed for reading, because the file is replaced as a whole.
  const TUserFileContent content = ReadUserFile(file);
  if (!content.Ok())
    throw Exception("Die Benutzerdatei " + file.string() + " ist beschädigt (" + content.Error +
                    ").");
  std::vector<std::string> names;
  for (const auto& u : content.Users) names.push_back(u.Name);
  return names;
}

// Without a pool the process-wide one is used, and without a clock the steady clock. The store
// only refers to the pool, which must outlive it.
TUserStore::TUserStore(std::filesystem::path file, TClock clock, TPasswordPool* pool)
    : FFile(std::move(file)),
      FClock(std::move(clock)),
      FPool(pool ? *pool : TPasswordPool::Shared()) {}

TUserStore::TTime TUserStore::Now() const {
  return FClock ? FClock() : std::chrono::steady_clock::now();
}

void TUserStore::Refresh() {
  std::lock_guard lock(FMutex);
  RefreshLocked();
}

// Device and inode are included because a replacement by rename can have the same size and time as
// the old file.
TUserStore::TFileStamp TUserStore::Stamp() const {
  TFileStamp stamp;
  struct stat st {};
  if (::stat(FFile.c_str(), &st) == 0) {
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = static_cast<std::uint64_t>(st.st_size);
    stamp.MTimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  }
  return stamp;
}

// The stamp was taken before the lock, so that the logins and token checks of all threads do
// not queue behind each other's stat(). A stamp other than the last read one is looked at
// again under the lock: a thread that took its stamp before another's re-read must not read
// the file again, nor log its state twice.
void TUserStore::RefreshLocked(const TFileStamp& seen) {
  if (!FStamp || *FStamp != seen) RefreshLocked();
}

// Needs FMutex. The stamp is stored before the file is read: a change during the read gives a new
// stamp and another read, and a damaged file is logged once instead of at each login.
void TUserStore::RefreshLocked() {
  const TFileStamp stamp = Stamp();
  if (FStamp && *FStamp == stamp) return;
  FStamp = stamp;
  FUsers.clear();
  // Stays false on the early returns for an unreadable or damaged file, which closes the store. A
  // missing file counts as usable without users, so logins then fail as wrong.
  FUsable = false;
  if (!stamp.Exists) {
    FUsable = true;
    Log("Die Benutzerdatei " + FFile.string() +
        " fehlt: niemand kann sich anmelden, bis ein Benutzer angelegt ist.");
    return;
  }
  TUserFileContent content;
  try {
    content = ReadUserFile(FFile);
  } catch (const std::exception& e) {
    Log(std::string(e.what()) + " Bis dahin kann sich niemand anmelden.");
    return;
  }
  if (!content.Ok()) {
    Log("Die Benutzerdatei " + FFile.string() + " ist beschädigt, " + content.Error +
        ". Bis sie berichtigt ist, kann sich niemand anmelden.");
    return;
  }
  for (auto& u : content.Users) {
    if (!HashWithinCeiling(u.Hash))
      Log("Der Hash des Benutzers \"" + u.Name +
          "\" verlangt mehr Speicher oder Durchläufe als erlaubt; seine Anmeldung wird "
          "abgelehnt, bis das Passwort neu gesetzt ist.");
    FUsers.emplace(FoldUserName(u.Name), TStoredUser{std::move(u.Hash), u.PasswordChanged});
  }
  FUsable = true;
}

void TUserStore::PurgeFailures(TTime now) {
  // Spraying many names or addresses must not grow the tables without bound.
  constexpr std::size_t limit = 10000;
  if (FFailures.size() >= limit) {
    for (auto it = FFailures.begin(); it != FFailures.end();) {
      // An entry with a running check must stay, because Release still counts it down. The others
      // go once their lock and the longest lockout since the last failure are over.
      if (it->second.InFlight == 0 && now - it->second.Last > ThrottleMaxLockout &&
          now >= it->second.LockedUntil)
        it = FFailures.erase(it);
      else
        ++it;
    }
  }
  if (FNameFailures.size() >= limit) {
    for (auto it = FNameFailures.begin(); it != FNameFailures.end();) {
      NameLocked(it->second, now);  // drops the times outside the window
      if (it->second.InFlight == 0 && it->second.Times.empty())
        it = FNameFailures.erase(it);
      else
        ++it;
    }
  }
}

// The times are in ascending order, so expired ones are at the front. Running checks count as
// failures in advance: 3 recorded times and 2 running checks make 5 against the ceiling.
bool TUserStore::NameLocked(TNameFailures& n, TTime now) const {
  while (!n.Times.empty() && now - n.Times.front() >= NameCeilingWindow) n.Times.pop_front();
  return static_cast<int>(n.Times.size()) + n.InFlight >= NameCeilingFailures;
}

// Called under FMutex exactly once for each check that Check has counted in. Both entries still
// exist then, as entries with running checks are not erased.
void TUserStore::Release(const std::string& pairKey, const std::string& folded) {
  --FFailures[pairKey].InFlight;
  --FNameFailures[folded].InFlight;
}

void TUserStore::RecordFailure(const std::string& pairKey, const std::string& folded,
                               std::string_view name, std::string_view client) {
  const auto now = Now();
  const std::string from = client.empty() ? "" : " von " + std::string(client);
  TFailures& f = FFailures[pairKey];
  ++f.Count;
  f.Last = now;
  if (f.Count >= ThrottleFreeFailures) {
    // The first lockout applies at the threshold and doubles with each further failure: three
    // failures later it is 8 times as long, up to the maximum. From 16 doublings on the maximum is
    // used directly, so the shift cannot overflow.
    const int doublings = f.Count - ThrottleFreeFailures;
    std::chrono::seconds lockout = ThrottleMaxLockout;
    if (doublings < 16)
      lockout = std::min(ThrottleMaxLockout, ThrottleFirstLockout * (1 << doublings));
    f.LockedUntil = now + lockout;
    Log("Anmeldung für den Benutzer \"" + std::string(name) + "\"" + from + " nach " +
        std::to_string(f.Count) + " Fehlversuchen in Folge für " + std::to_string(lockout.count()) +
        " Sekunden gesperrt.");
  }
  TNameFailures& n = FNameFailures[folded];
  // Expired times are dropped before the new one is added, so the size below counts failures
  // inside the window only.
  NameLocked(n, now);
  n.Times.push_back(now);
  // Equality logs the moment the ceiling is reached.
  if (static_cast<int>(n.Times.size()) == NameCeilingFailures)
    Log("Anmeldung für den Benutzer \"" + std::string(name) + "\" nach " +
        std::to_string(NameCeilingFailures) +
        " Fehlversuchen innerhalb einer Stunde von allen Adressen gesperrt, zuletzt" +
        (from.empty() ? std::string(" ohne Adresse") : from) + ".");
}

TLoginResult TUserStore::Check(std::string_view name, std::string_view password,
                               std::string_view client, const std::function<bool()>& clientGone) {
  // Such input cannot belong to a stored user, so it is refused without a hash and without a trace
  // in the counters.
  if (!CheckUserName(name).empty() || password.size() > MaxPasswordBytes)
    return TLoginResult::Refused;
  const std::string folded = FoldUserName(name);
  // A valid name contains no line feed, so name and address cannot run into each other in the key.
  const std::string pairKey = folded + "\n" + std::string(client);
  std::string hash;
  bool known = false;
  const TFileStamp seen = Stamp();
  {
    std::lock_guard lock(FMutex);
    RefreshLocked(seen);
    if (!FUsable) return TLoginResult::StoreUnusable;
    const auto now = Now();
    // Purging has to come before the two references below are taken, since it may erase entries.
    PurgeFailures(now);
    TFailures& f = FFailures[pairKey];
    TNameFailures& n = FNameFailures[folded];
    // Below the threshold as many checks may run at once as failures are left; afterwards
    // one at a time, so parallel guesses cannot pass the count.
    const int allowed = f.Count < ThrottleFreeFailures ? ThrottleFreeFailures - f.Count : 1;
    // Decided before the name is looked up, so a lock looks the same for known and unknown names.
    if (now < f.LockedUntil || f.InFlight >= allowed || NameLocked(n, now))
      return TLoginResult::Locked;
    // Both counts are raised before the mutex is released, so that parallel logins see this one.
    ++f.InFlight;
    ++n.InFlight;
    if (const auto it = FUsers.find(folded); it != FUsers.end()) {
      // Copied, because another thread may reload FUsers while the hash is being verified.
      hash = it->second.Hash;
      known = true;
    }
  }
  bool ok = false;
  TPasswordPool::TOutcome outcome;
  try {
    // The lambda may refer to locals, since Run returns only when the work has finished or will
    // never start. The final "known" keeps a match with the dummy hash from ever being a login.
    outcome = FPool.Run([&] { ok = VerifyPassword(known ? hash : DummyHash(), password) && known; },
                        clientGone);
  } catch (...) {
    // A check that broke off with an exception says nothing about the password, so it is counted
    // out without a failure.
    std::lock_guard lock(FMutex);
    Release(pairKey, folded);
    throw;
  }

  std::lock_guard lock(FMutex);
  Release(pairKey, folded);
  // Covers a full queue as well as a client that has gone; no password was checked, so no failure
  // is recorded.
  if (outcome != TPasswordPool::TOutcome::Done) return TLoginResult::Busy;
  if (ok) {
    TFailures& f = FFailures[pairKey];
    // Success ends the run of failures for this name and address, but leaves the name's own window
    // as it is. With other checks still running, the entry is only reset, because their Release
    // would otherwise start a new one at -1.
    if (f.InFlight == 0)
      FFailures.erase(pairKey);
    else {
      f.Count = 0;
      f.LockedUntil = {};
    }
    return TLoginResult::Ok;
  }
  RecordFailure(pairKey, folded, name, client);
  return TLoginResult::Wrong;
}

// Judges only the name and the issue time. A removed user's tokens fail at the next call, and an
// unusable file refuses all tokens.
bool TUserStore::AcceptsToken(std::string_view name, std::int64_t issuedAt) {
  const std::string folded = FoldUserName(name);
  const TFileStamp seen = Stamp();
  std::lock_guard lock(FMutex);
  RefreshLocked(seen);
  if (!FUsable) return false;
  const auto it = FUsers.find(folded);
  // Times are whole seconds, so equality has to pass: a login right after a password change can
  // fall in the same second.
  return it != FUsers.end() && issuedAt >= it->second.PasswordChanged;
}

bool ServerAcceptsToken(const std::string& name, std::int64_t issuedAt) {
  return TUserStore::ForServer().AcceptsToken(name, issuedAt);
}

// One store per file, so all logins share its throttle counters. Stores are never removed from the
// map, and the unique_ptr keeps their addresses fixed, so returned references stay valid when
// others are added.
TUserStore& TUserStore::ForServer() {
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::unique_ptr<TUserStore>> stores;
  const auto context = ServerContext();
  const std::filesystem::path file = UsersFilePath(context->Home, context->Settings);
  std::lock_guard lock(mutex);
  auto& store = stores[file];
  if (!store) store = std::make_unique<TUserStore>(file);
  return *store;
}

}  // namespace Qvz::Accounts
