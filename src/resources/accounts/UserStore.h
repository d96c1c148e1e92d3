#pragma once
// The user store behind the login: a credentials file in the server directory, one user a
// line ("name", a tab, an Argon2id hash string and, since passwords are dated, a tab and
// the time of the last password change in seconds since 1970), and a throttle of failed
// logins per name and client address.
// The server only reads the file; the "user" commands of the executable change it, under a
// lock file and by an atomic rewrite.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Settings.h"

namespace Qvz::Accounts {

// Longer input is refused before anything is hashed.
inline constexpr std::size_t MaxUserNameBytes = 64;
inline constexpr std::size_t MaxPasswordBytes = 1024;

// Argon2id cost of a new hash: 19 MiB and 2 passes.
inline constexpr unsigned long long HashOpsLimit = 2;
inline constexpr std::size_t HashMemLimit = 19u * 1024u * 1024u;
// A stored hash that asks for more is refused unchecked, so that one edited line cannot
// take the server's memory or time; the 64 MiB hashes of earlier versions stay within.
inline constexpr std::uint64_t MaxVerifyMemKiB = 64u * 1024u;
inline constexpr std::uint64_t MaxVerifyPasses = 4;
inline constexpr std::uint64_t MaxVerifyLanes = 8;

// Failed logins in a row of one name from one client address before that pair is locked
// out, the first lock-out time (doubled with every further failure) and its ceiling.
inline constexpr int ThrottleFreeFailures = 5;
inline constexpr std::chrono::seconds ThrottleFirstLockout{30};
inline constexpr std::chrono::seconds ThrottleMaxLockout{15 * 60};
// Failures of one name from all addresses together within the window that lock the name.
inline constexpr int NameCeilingFailures = 100;
inline constexpr std::chrono::seconds NameCeilingWindow{60 * 60};

struct TUserEntry {
  std::string Name;
  std::string Hash;
  // Seconds since 1970-01-01 UTC of the last password change; 0 for a line without one.
  std::int64_t PasswordChanged = 0;
};

// The content of a credentials file; Error names the first bad line ("Zeile 3: ...").
struct TUserFileContent {
  std::vector<TUserEntry> Users;
  std::string Error;
  bool Ok() const { return Error.empty(); }
};

// The form in which names are compared: Unicode NFC with full case folding.
std::string FoldUserName(std::string_view name);
// Empty when the name may be stored, else the German reason.
std::string CheckUserName(std::string_view name);
std::string CheckNewPassword(std::string_view password);

TUserFileContent ParseUserFile(std::string_view text);
std::string FormatUserFile(const std::vector<TUserEntry>& users);

// An Argon2id hash string of the password; throws Qvz::Exception when memory runs out.
std::string HashPassword(std::string_view password);
// False for a wrong password and for a hash beyond the cost ceiling (not computed).
bool VerifyPassword(const std::string& hash, std::string_view password);
bool HashWithinCeiling(std::string_view hash);

// The credentials file of a server directory (setting UsersFile, relative to it).
std::filesystem::path UsersFilePath(const std::filesystem::path& home,
                                    const TServerSettings& settings);

// The changes of the "user" commands. Each takes the lock file, reads the current file,
// refuses a corrupted one, and replaces it atomically, keeping the owner, group and mode of
// the file it replaces (a new file: mode 0600). They throw Qvz::Exception with a German
// message.
void AddUser(const std::filesystem::path& file, const std::string& name,
             const std::string& password);
void SetUserPassword(const std::filesystem::path& file, const std::string& name,
                     const std::string& password);
void RemoveUser(const std::filesystem::path& file, const std::string& name);
std::vector<std::string> ListUsers(const std::filesystem::path& file);

// Busy: the password checks are all taken, or the client left while it waited.
enum class TLoginResult { Ok, Wrong, Locked, Refused, StoreUnusable, Busy };

class TPasswordPool;

// The server's view of one credentials file. The file is read again whenever it changed,
// so the commands take effect without a restart. Thread-safe; the hash is checked on the
// password pool without holding the lock, and a locked-out name is refused at once.
class TUserStore {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  // Without a pool, the process's shared one.
  explicit TUserStore(std::filesystem::path file, TClock clock = {}, TPasswordPool* pool = nullptr);

  // client: the client's address; clientGone, when set, tells that nobody waits any more.
  TLoginResult Check(std::string_view name, std::string_view password, std::string_view client = {},
                     const std::function<bool()>& clientGone = {});
  // Whether a token of this name issued at that time (seconds since 1970) still stands:
  // the user exists and has not changed the password since.
  bool AcceptsToken(std::string_view name, std::int64_t issuedAt);
  // Reads the file when it changed since the last read; logs a missing or bad file once.
  void Refresh();
  // The store of the running server's credentials file.
  static TUserStore& ForServer();

 private:
  struct TFileStamp {
    bool Exists = false;
    std::uint64_t Device = 0, Inode = 0, Size = 0;
    std::int64_t MTimeNs = 0;
    bool operator==(const TFileStamp&) const = default;
  };
  using TTime = std::chrono::steady_clock::time_point;
  struct TFailures {
    int Count = 0;
    int InFlight = 0;
    TTime LockedUntil{};
    TTime Last{};
  };
  // Failures of one name from every address, oldest first, within the ceiling's window.
  struct TNameFailures {
    std::deque<TTime> Times;
    int InFlight = 0;
  };
  struct TStoredUser {
    std::string Hash;
    std::int64_t PasswordChanged = 0;
  };

  TFileStamp Stamp() const;
  void RefreshLocked();
  void RefreshLocked(const TFileStamp& seen);
  void PurgeFailures(TTime now);
  bool NameLocked(TNameFailures& n, TTime now) const;
  void RecordFailure(const std::string& pairKey, const std::string& folded, std::string_view name,
                     std::string_view client);
  void Release(const std::string& pairKey, const std::string& folded);
  TTime Now() const;

  std::filesystem::path FFile;
  TClock FClock;
  TPasswordPool& FPool;
  std::mutex FMutex;
  std::optional<TFileStamp> FStamp;
  bool FUsable = false;
  std::map<std::string, TStoredUser> FUsers;           // folded name
  std::map<std::string, TFailures> FFailures;          // folded name, "\n", client address
  std::map<std::string, TNameFailures> FNameFailures;  // folded name
};

// The running server's check of a token's user (see TUserStore::AcceptsToken).
bool ServerAcceptsToken(const std::string& name, std::int64_t issuedAt);

}  // namespace Qvz::Accounts
