#pragma once
// The user store behind the login: a credentials file in the server directory, one user a
// line ("name", a tab, an Argon2id hash string), and a throttle of failed logins per name.
// The server only reads the file; the "user" commands of the executable change it, under a
// lock file and by an atomic rewrite.
#include <chrono>
#include <cstdint>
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

// Argon2id cost of a new hash: about 100 ms and 64 MiB per hash on the server.
inline constexpr unsigned long long HashOpsLimit = 2;
inline constexpr std::size_t HashMemLimit = 64u * 1024u * 1024u;

// Failed logins in a row before a name is locked out, the first lock-out time (doubled with
// every further failure) and its ceiling.
inline constexpr int ThrottleFreeFailures = 5;
inline constexpr std::chrono::seconds ThrottleFirstLockout{30};
inline constexpr std::chrono::seconds ThrottleMaxLockout{15 * 60};

struct TUserEntry {
  std::string Name;
  std::string Hash;
};

// The content of a credentials file; Error names the first bad line ("Zeile 3: ...").
struct TUserFileContent {
  std::vector<TUserEntry> Users;
  std::string Error;
  bool Ok() const { return Error.empty(); }
};

// The form in which names are compared: letters folded to lower case (ASCII and Latin-1).
std::string FoldUserName(std::string_view name);
// Empty when the name may be stored, else the German reason.
std::string CheckUserName(std::string_view name);
std::string CheckNewPassword(std::string_view password);

TUserFileContent ParseUserFile(std::string_view text);
std::string FormatUserFile(const std::vector<TUserEntry>& users);

// An Argon2id hash string of the password; throws Qvz::Exception when memory runs out.
std::string HashPassword(std::string_view password);
bool VerifyPassword(const std::string& hash, std::string_view password);

// The credentials file of a server directory (setting UsersFile, relative to it).
std::filesystem::path UsersFilePath(const std::filesystem::path& home,
                                    const TServerSettings& settings);

// The changes of the "user" commands. Each takes the lock file, reads the current file,
// refuses a corrupted one, and replaces it atomically (mode 0600). They throw
// Qvz::Exception with a German message.
void AddUser(const std::filesystem::path& file, const std::string& name,
             const std::string& password);
void SetUserPassword(const std::filesystem::path& file, const std::string& name,
                     const std::string& password);
void RemoveUser(const std::filesystem::path& file, const std::string& name);
std::vector<std::string> ListUsers(const std::filesystem::path& file);

enum class TLoginResult { Ok, Wrong, Locked, Refused, StoreUnusable };

// The server's view of one credentials file. The file is read again whenever it changed,
// so the commands take effect without a restart. Thread-safe; the hash is checked without
// holding the lock, and a locked-out name is refused at once, so no worker ever waits.
class TUserStore {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  explicit TUserStore(std::filesystem::path file, TClock clock = {});

  TLoginResult Check(std::string_view name, std::string_view password);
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
  struct TFailures {
    int Count = 0;
    int InFlight = 0;
    std::chrono::steady_clock::time_point LockedUntil{};
    std::chrono::steady_clock::time_point Last{};
  };

  void RefreshLocked();
  void PurgeFailures(std::chrono::steady_clock::time_point now);
  std::chrono::steady_clock::time_point Now() const;

  std::filesystem::path FFile;
  TClock FClock;
  std::mutex FMutex;
  std::optional<TFileStamp> FStamp;
  bool FUsable = false;
  std::map<std::string, std::string> FHashes;  // folded name -> hash
  std::map<std::string, TFailures> FFailures;  // folded name
};

}  // namespace Qvz::Accounts
