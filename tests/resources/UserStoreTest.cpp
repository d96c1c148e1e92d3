/*
 * Exercises the text file of users, the functions that change it, and the store that checks logins
 * against it. The file is the state they share: tests write it through AddUser, SetUserPassword
 * and RemoveUser or as raw text, then ask TUserStore::Check or parse the file again. A store may
 * live on while the file changes and must answer from the new contents. The lock-out tests keep
 * one store throughout and give it a clock they move by hand, so the order and number of their
 * checks are part of the test. The last part covers the hash strings themselves and the highest
 * cost a check accepts.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "resources/accounts/UserStore.h"
#include "support/TestServer.h"

namespace Qvz::Accounts {
namespace {

using namespace std::chrono_literals;
using Testing::ReadFile;

// A directory of its own per test, removed afterwards.
class UserStoreTest : public ::testing::Test {
 protected:
  // Process number and test name keep parallel runs apart. The directory is emptied first, because
  // a run that crashed may have left one with the same name. FFile is just a path at this point;
  // the first AddUser or Write creates the file.
  void SetUp() override {
    FDir = std::filesystem::temp_directory_path() /
           ("zarnip-users-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(FDir);
    std::filesystem::create_directories(FDir);
    FFile = FDir / "users.txt";
  }
  void TearDown() override { std::filesystem::remove_all(FDir); }
  // Replaces the whole contents. The temporary stream is closed at the end of the statement, so
  // the text is in the file when the next call reads it. Binary mode keeps the line ends as given.
  void Write(const std::string& text) { std::ofstream(FFile, std::ios::binary) << text; }

  std::filesystem::path FDir;
  std::filesystem::path FFile;
};

// A clock the test moves by hand.
struct TFakeClock {
  // One hour past the zero point, so that it differs from a default time_point.
  std::chrono::steady_clock::time_point Now = std::chrono::steady_clock::time_point{} + 1h;
  TUserStore::TClock Fn() {
    // The function refers back to this object, so moving Now takes effect at the next check. The
    // clock must outlive the store and stay in place, which is why the tests declare it before the
    // store.
    return [this] { return Now; };
  }
};

TEST(UserFileFormat, ParsesGoodLinesAndNamesTheFirstBadOne) {
  // This only has to look like an Argon2id string; no password is checked against it here.
  const std::string hash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g";
  struct TCase {
    std::string Text;
    std::size_t Users;
    std::string Error;
  };
  const TCase cases[] = {
      {"admin\t" + hash + "\npflege\t" + hash + "\n", 2, ""},
      {"admin\t" + hash + "\r\n\r\npflege\t" + hash, 2, ""},  // CRLF, blank line, no final LF
      {"admin\t" + hash + "\t1700000000\npflege\t" + hash + "\n", 2, ""},  // dated and not
      {"admin\t" + hash + "\tgestern\n", 0,
       "Zeile 1: keine gültige Zeit der letzten Passwortänderung"},
      {"admin\t" + hash + "\t-5\n", 0, "Zeile 1: keine gültige Zeit der letzten Passwortänderung"},
      {"", 0, ""},
      {"admin\t" + hash + "\nkaputt\n", 0, "Zeile 2: kein Tabulator zwischen Name und Hash"},
      {"admin\t$2y$10$bcrypt\n", 0, "Zeile 1: kein gültiger Argon2id-Hash"},
      {"admin\t\n", 0, "Zeile 1: kein gültiger Argon2id-Hash"},
      {"\t" + hash + "\n", 0, "Zeile 1: Der Benutzername darf nicht leer sein."},
      {"a\x01 b\t" + hash + "\n", 0, "Zeile 1: Der Benutzername enthält Steuerzeichen."},
      {"admin\t" + hash + "\n\nADMIN\t" + hash + "\n", 0,
       "Zeile 3: der Benutzer \"ADMIN\" steht schon in Zeile 1"},
      {"\xC3\x84rztin\t" + hash + "\n\xC3\xA4rztin\t" + hash + "\n", 0,
       "Zeile 2: der Benutzer \"\xC3\xA4rztin\" steht schon in Zeile 1"},
  };
  for (const auto& c : cases) {
    // The parser reports a fault in Error and does not throw, so each case can be compared the
    // same way.
    const TUserFileContent content = ParseUserFile(c.Text);
    EXPECT_EQ(content.Error, c.Error) << c.Text;
    // For a faulty text the number of users is not compared; callers should go by Error first.
    if (c.Error.empty()) {
      EXPECT_EQ(content.Users.size(), c.Users) << c.Text;
    }
  }
}

TEST(UserFileFormat, NamesAreCheckedBeforeTheyAreStored) {
  // 64 is the longest name allowed and 65 the first refused, tried with one-byte letters. A space
  // inside a name is fine, one at either end is not.
  const std::pair<std::string, bool> cases[] = {
      {"admin", true},
      {"Anna Ärztin", true},
      {std::string(64, 'x'), true},
      {std::string(65, 'x'), false},
      {"", false},
      {" admin", false},
      {"admin ", false},
      {"tab\tname", false},
      {"line\nbreak", false},
      {"\xFF\xFE", false},  // not UTF-8
  };
  // CheckUserName returns the error message, so an empty string means that the name is accepted.
  for (const auto& [name, ok] : cases) EXPECT_EQ(CheckUserName(name).empty(), ok) << name;
}

TEST_F(UserStoreTest, ChecksPasswordsWithNamesInAnyCase) {
  AddUser(FFile, "admin", "richtig-1");
  AddUser(FFile, "Ärztin", "richtig-2");
  TUserStore store(FFile);
  struct TCase {
    const char* Name;
    const char* Password;
    TLoginResult Result;
  };
  // An unknown name gives the same answer as a wrong password. An empty name is Refused, while an
  // empty password for a known name counts as Wrong. All cases share one store: admin fails twice
  // here, and five failures in a row would lock the name, so added cases must stay below that.
  const TCase cases[] = {
      {"admin", "richtig-1", TLoginResult::Ok},  {"ADMIN", "richtig-1", TLoginResult::Ok},
      {"ärztin", "richtig-2", TLoginResult::Ok}, {"admin", "richtig-2", TLoginResult::Wrong},
      {"admin", "", TLoginResult::Wrong},        {"niemand", "richtig-1", TLoginResult::Wrong},
      {"", "", TLoginResult::Refused},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store.Check(c.Name, c.Password), c.Result) << c.Name << "/" << c.Password;
}

TEST_F(UserStoreTest, RefusesOverlongInputWithoutHashing) {
  AddUser(FFile, "admin", "richtig");
  TUserStore store(FFile);
  const std::string huge(4 * 1024 * 1024, 'p');
  // Taken after AddUser and after the large string is built, since the hash made by AddUser would
  // use up the allowed time.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(store.Check(std::string(65, 'a'), "richtig"), TLoginResult::Refused);
  EXPECT_EQ(store.Check("admin", huge), TLoginResult::Refused);
  // Both answers come far quicker than one Argon2id check (about 100 ms).
  EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
  // Adding a user follows the same limits: one byte over the maximum and an empty password both
  // throw. The list below shows that neither attempt left a line behind.
  EXPECT_THROW(AddUser(FFile, "zweiter", std::string(MaxPasswordBytes + 1, 'p')), Exception);
  EXPECT_THROW(AddUser(FFile, "dritter", ""), Exception);
  EXPECT_EQ(ListUsers(FFile), std::vector<std::string>{"admin"});
}

TEST_F(UserStoreTest, NamesAreUniqueWithoutRegardToCase) {
  AddUser(FFile, "admin", "eins");
  const std::string before = ReadFile(FFile);
  // Caught by hand instead of with EXPECT_THROW, because the message matters: it names the stored
  // spelling "admin", not the "Admin" that was asked for.
  try {
    AddUser(FFile, "Admin", "zwei");
    FAIL() << "a second admin was added";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Den Benutzer \"admin\" gibt es schon.");
  }
  // Compared as raw text, so even a rewrite of the same user with a new salt would be noticed.
  EXPECT_EQ(ReadFile(FFile), before);
  // passwd and remove find the user in any case, and keep the stored spelling.
  SetUserPassword(FFile, "ADMIN", "drei");
  EXPECT_EQ(ListUsers(FFile), std::vector<std::string>{"admin"});
  TUserStore store(FFile);
  // The old password must stop working; otherwise the change could have added a second line
  // instead of replacing the first.
  EXPECT_EQ(store.Check("admin", "eins"), TLoginResult::Wrong);
  EXPECT_EQ(store.Check("admin", "drei"), TLoginResult::Ok);
  RemoveUser(FFile, "Admin");
  EXPECT_TRUE(ListUsers(FFile).empty());
  // With the last user gone, both changes throw for a missing user instead of quietly doing
  // nothing.
  EXPECT_THROW(RemoveUser(FFile, "admin"), Exception);
  EXPECT_THROW(SetUserPassword(FFile, "admin", "x"), Exception);
}

TEST_F(UserStoreTest, RewriteIsAtomicPrivateAndKeepsTheOtherLines) {
  AddUser(FFile, "anna", "a");
  AddUser(FFile, "bert", "b");
  AddUser(FFile, "carl", "c");
  const auto before = ParseUserFile(ReadFile(FFile));
  RemoveUser(FFile, "bert");
  SetUserPassword(FFile, "carl", "neu");
  const auto after = ParseUserFile(ReadFile(FFile));
  // Stops here if the file does not parse or has the wrong number of users, since the indexes
  // below would otherwise be out of range.
  ASSERT_TRUE(after.Ok());
  ASSERT_EQ(after.Users.size(), 2u);
  EXPECT_EQ(after.Users[0].Name, "anna");
  // The same hash string, not just the same password: a new hash would have a new random salt and
  // differ.
  EXPECT_EQ(after.Users[0].Hash, before.Users[0].Hash);
  EXPECT_EQ(after.Users[1].Name, "carl");
  // carl was third and moves up to second when bert is removed, so index 1 is compared with the
  // old index 2.
  EXPECT_NE(after.Users[1].Hash, before.Users[2].Hash);
  struct stat st {};
  ASSERT_EQ(::stat(FFile.c_str(), &st), 0);
  // The mask removes the file type from st_mode. Just the owner may read and write, as the file
  // holds password hashes.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Neither rewrite may leave a temporary file behind, as that would be a second copy of the
  // hashes.
  for (const auto& e : std::filesystem::directory_iterator(FDir))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(UserStoreTest, ConcurrentChangesLoseNoLine) {
  // Must not go above 10: the names are compared in sorted order below, where "benutzer10" would
  // come before "benutzer2".
  constexpr int n = 8;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  // Each AddUser reads the file and writes it back with one more line. If two of them overlapped,
  // both would start from the same text and the later write would drop the other's user. i is
  // captured by value because the loop goes on changing it.
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] {
      // An exception that leaves a thread function ends the whole process, so failures are counted
      // and checked after the join.
      try {
        AddUser(FFile, "benutzer" + std::to_string(i), "pw" + std::to_string(i));
      } catch (...) {
        ++failures;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  auto names = ListUsers(FFile);
  // The threads finish in no fixed order, so the lines in the file have none either.
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) EXPECT_EQ(names[i], "benutzer" + std::to_string(i));
}

TEST_F(UserStoreTest, CorruptedFileAdmitsNobodyAndIsNotRewritten) {
  AddUser(FFile, "admin", "richtig");
  // A line without a tab is added after a good one. The whole file then counts as unusable, so
  // even admin with the right password gets StoreUnusable and not Ok.
  const std::string damaged = ReadFile(FFile) + "kaputte zeile\n";
  Write(damaged);
  TUserStore store(FFile);
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::StoreUnusable);
  // Changes are refused as well. A rewrite from the parsed users could lose the line that somebody
  // still has to mend.
  EXPECT_THROW(AddUser(FFile, "neu", "pw"), Exception);
  EXPECT_THROW(RemoveUser(FFile, "admin"), Exception);
  EXPECT_EQ(ReadFile(FFile), damaged);
  // Mended by hand: the running store reads it again.
  Write(damaged.substr(0, damaged.find("kaputte")));
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::Ok);
}

TEST_F(UserStoreTest, SeesUsersAddedWhileItRuns) {
  TUserStore store(FFile);
  // A missing file is treated like one without users: the answer is Wrong, not StoreUnusable.
  EXPECT_EQ(store.Check("pflege", "geheim"), TLoginResult::Wrong);  // no file yet
  AddUser(FFile, "pflege", "geheim");
  // There is no pause between change and check, so the store has to notice the new contents at the
  // very next call.
  EXPECT_EQ(store.Check("pflege", "geheim"), TLoginResult::Ok);
  RemoveUser(FFile, "pflege");
  EXPECT_EQ(store.Check("pflege", "geheim"), TLoginResult::Wrong);
}

TEST_F(UserStoreTest, ThrottleLocksOutAfterFiveFailuresAndDoubles) {
  AddUser(FFile, "admin", "richtig");
  TFakeClock clock;
  TUserStore store(FFile, clock.Fn());
  // The fifth failure still answers Wrong and sets a lock of 30 seconds, which the following
  // checks run into.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(store.Check("admin", "falsch"), TLoginResult::Wrong);
  // Locked: even the right password is not checked.
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::Locked);
  // The count belongs to the folded name, so another spelling does not get round the lock.
  EXPECT_EQ(store.Check("ADMIN", "richtig"), TLoginResult::Locked);
  clock.Now += 29s;
  // 29 of 30 seconds have passed. This refused attempt does not lengthen the lock, or the check
  // one second later would not be let through.
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::Locked);
  clock.Now += 1s;
  // The sixth failure locks for twice as long.
  EXPECT_EQ(store.Check("admin", "falsch"), TLoginResult::Wrong);
  clock.Now += 59s;
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::Locked);
  clock.Now += 1s;
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::Ok);
  // A success starts the count again.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(store.Check("admin", "falsch"), TLoginResult::Wrong);
  // Six failures came before the success. Had the count gone on from there, the first of these
  // four would have set a new lock and the second would not have answered Wrong.
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::Ok);
}

TEST_F(UserStoreTest, LockoutStopsAtFifteenMinutesAndIsPerName) {
  AddUser(FFile, "admin", "richtig");
  AddUser(FFile, "pflege", "geheim");
  TFakeClock clock;
  TUserStore store(FFile, clock.Fn());
  // Failures 5..10 lock for 30 s, 1, 2, 4, 8 and 16 min; the last is cut to 15 min.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(store.Check("admin", "falsch"), TLoginResult::Wrong);
  // Each wait ends exactly when the current lock does, and the failure after it sets the next one:
  // 30 s, then 60, 120, 240 and 480. The failure after the last wait would give 960 s and is held
  // at 900.
  for (auto wait : {30s, 60s, 120s, 240s, 480s}) {
    clock.Now += wait;
    ASSERT_EQ(store.Check("admin", "falsch"), TLoginResult::Wrong);
  }
  clock.Now += 15min - 1s;
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::Locked);
  // Another name is not affected, unknown names are throttled the same way.
  EXPECT_EQ(store.Check("pflege", "geheim"), TLoginResult::Ok);
  // Exactly 900 s have now passed since the tenth failure. Without the cut the lock would run for
  // another 60 s and this login would fail.
  clock.Now += 1s;
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::Ok);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(store.Check("niemand", "x"), TLoginResult::Wrong);
  // Locking also applies to names that are not in the file, so the answer does not show which
  // names exist.
  EXPECT_EQ(store.Check("niemand", "x"), TLoginResult::Locked);
}

TEST_F(UserStoreTest, ParallelGuessesCannotPassTheCount) {
  AddUser(FFile, "admin", "richtig");
  // Uses the real clock: the lock of 30 seconds easily outlasts these twelve checks.
  TUserStore store(FFile);
  constexpr int n = 12;
  std::atomic<int> wrong{0}, locked{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&] {
      const auto r = store.Check("admin", "falsch");
      if (r == TLoginResult::Wrong) ++wrong;
      if (r == TLoginResult::Locked) ++locked;
    });
  for (auto& t : threads) t.join();
  // Exactly five, not roughly: a guess has to take its place in the count before its slow hash is
  // computed. If failures were added only afterwards, all twelve could start before the first one
  // was recorded.
  EXPECT_EQ(wrong, 5);
  EXPECT_EQ(locked, n - 5);
  EXPECT_EQ(store.Check("admin", "richtig"), TLoginResult::Locked);
}

TEST(UserFileFormat, NamesCompareByNfcAndFullCaseFolding) {
  // Full folding turns ß into ss, which is longer than the original; a letter-by-letter comparison
  // would miss that pair. For ü, the bytes C3 BC and a u followed by CC 88 are the same letter
  // once normalized.
  const std::pair<std::string, std::string> same[] = {
      {"łukasz", "Łukasz"},
      {"иван", "Иван"},
      {"σοφία", "ΣΟΦΊΑ"},
      {"m\xC3\xBCller", "mu\xCC\x88ller"},  // composed and decomposed ü
      {"Müller", "MU\xCC\x88LLER"},
      {"straße", "STRASSE"},
      {"admin", "ADMIN"},
  };
  for (const auto& [a, b] : same) EXPECT_EQ(FoldUserName(a), FoldUserName(b)) << a << " " << b;
  // Folding does not rewrite spellings: "mueller" and "müller" remain two users.
  const std::pair<std::string, std::string> different[] = {
      {"anna", "anne"}, {"иван", "иванн"}, {"mueller", "müller"}};
  for (const auto& [a, b] : different) EXPECT_NE(FoldUserName(a), FoldUserName(b)) << a << " " << b;
}

TEST_F(UserStoreTest, UnicodeNamesAreOneUserInEveryCaseAndForm) {
  const std::pair<std::string, std::string> pairs[] = {
      {"łukasz", "Łukasz"},
      {"иван", "Иван"},
      {"σοφία", "ΣΟΦΊΑ"},
      {"m\xC3\xBCller", "mu\xCC\x88ller"},
  };
  for (const auto& [first, second] : pairs) {
    AddUser(FFile, first, "pw-" + first);
    EXPECT_THROW(AddUser(FFile, second, "anderes"), Exception) << second;
  }
  TUserStore store(FFile);
  for (const auto& [first, second] : pairs)
    EXPECT_EQ(store.Check(second, "pw-" + first), TLoginResult::Ok) << second;
  // One user for each pair, so this number has to grow with the list above.
  EXPECT_EQ(ListUsers(FFile).size(), 4u);
}

TEST_F(UserStoreTest, RewriteKeepsOwnerGroupAndMode) {
  // Handing a file to another owner is reserved for root, so in an ordinary run this test is
  // skipped, not failed.
  if (::geteuid() != 0) GTEST_SKIP() << "changing the owner needs root";
  AddUser(FFile, "anna", "a");
  // The two numbers need no account on the machine. They differ from root and from each other, so
  // a swapped owner and group would be noticed.
  ASSERT_EQ(::chown(FFile.c_str(), 4321, 8765), 0);
  ASSERT_EQ(::chmod(FFile.c_str(), 0640), 0);
  // Run in this order the changes cancel out: bert is added and removed again, and anna only gets
  // a new password. Each is checked on its own, since a newly written file would belong to root
  // unless the owner is carried over.
  const std::function<void()> changes[] = {
      [&] { AddUser(FFile, "bert", "b"); },
      [&] { SetUserPassword(FFile, "anna", "neu"); },
      [&] { RemoveUser(FFile, "bert"); },
  };
  for (const auto& change : changes) {
    change();
    struct stat st {};
    ASSERT_EQ(::stat(FFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
    // This wider mask takes in the set-id and sticky bits too, so none of them may appear after a
    // rewrite. 0640 also differs from the 0600 a new file gets.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
  }
  EXPECT_EQ(ListUsers(FFile), std::vector<std::string>{"anna"});
  // The lock file goes to the same owner, so that owner can make the next change.
  struct stat lock {};
  ASSERT_EQ(::stat((FFile.string() + ".lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_uid, 4321u);
  EXPECT_EQ(lock.st_gid, 8765u);
}

// A hash string of libsodium with the given cost.
std::string HashWith(const std::string& password, unsigned long long passes, std::size_t bytes) {
  char out[crypto_pwhash_STRBYTES];
  // libsodium returns a value other than 0 if it cannot do the work, for instance for lack of
  // memory.
  EXPECT_EQ(crypto_pwhash_str(out, password.data(), password.size(), passes, bytes), 0);
  return out;
}

TEST(PasswordHashes, NewHashesAreCheaperAndOldOnesStillVerify) {
  const std::string fresh = HashPassword("geheim");
  // A search limited to position 0 tests whether the string starts with this text; salt and hash
  // after it differ each time. 19456 KiB are 19 MiB.
  EXPECT_EQ(fresh.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0u) << fresh;
  EXPECT_TRUE(VerifyPassword(fresh, "geheim"));
  EXPECT_FALSE(VerifyPassword(fresh, "Geheim"));
  // The hashes written by earlier versions: 64 MiB, 2 passes.
  const std::string old = HashWith("alt", 2, 64u * 1024u * 1024u);
  EXPECT_EQ(old.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0), 0u) << old;
  // The cost is taken from the stored string and not from the current setting, so changing the
  // setting does not lock out existing users.
  EXPECT_TRUE(VerifyPassword(old, "alt"));
}

TEST(PasswordHashes, HashBeyondTheCeilingIsRefusedUnchecked) {
  // Correct hashes of the password, refused only for their cost.
  const std::string passes = HashWith("pw", MaxVerifyPasses + 1, 64 * 1024);
  EXPECT_FALSE(HashWithinCeiling(passes));
  // The password is the right one, so false cannot come from a mismatch.
  EXPECT_FALSE(VerifyPassword(passes, "pw"));
  // Exactly at the limit and with the same memory as above: the ceiling itself is still allowed.
  const std::string within = HashWith("pw", MaxVerifyPasses, 64 * 1024);
  EXPECT_TRUE(VerifyPassword(within, "pw"));
  // One MiB above the limit. The sum is in KiB, and the factor 1024 turns it into bytes for
  // libsodium.
  const std::string memory = HashWith("pw", 1, (MaxVerifyMemKiB + 1024) * 1024);
  EXPECT_FALSE(VerifyPassword(memory, "pw"));
  // Hand-edited lines: 4 GiB, absurd numbers, missing parameters.
  const std::string salt = "$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g";
  // The long pass count does not fit into 64 bits and must be refused, not wrapped round to a
  // small number. The last two cases have the parameters in the wrong order and without p.
  for (const std::string params : {"m=4194304,t=2,p=1", "m=65536,t=99999999999999999999,p=1",
                                   "m=65536,t=2,p=64", "t=2,m=65536,p=1", "m=65536,t=2"})
    EXPECT_FALSE(HashWithinCeiling("$argon2id$v=19$" + params + salt)) << params;
  // The same salt and hash pass with ordinary parameters, so the strings above were refused for
  // their parameters alone.
  EXPECT_TRUE(HashWithinCeiling("$argon2id$v=19$m=65536,t=2,p=1" + salt));
}

TEST_F(UserStoreTest, CostlyHashNeverAdmits) {
  const std::string costly = HashWith("pw", MaxVerifyPasses + 1, 64 * 1024);
  // Written as raw text, since AddUser would compute a hash with its own, lower cost.
  Write("teuer\t" + costly + "\n");
  TUserStore store(FFile);
  // The file as a whole stays usable: the line parses, and this one login is Wrong instead of
  // StoreUnusable.
  EXPECT_EQ(store.Check("teuer", "pw"), TLoginResult::Wrong);
}

TEST_F(UserStoreTest, LockOutIsPerNameAndClientAddress) {
  AddUser(FFile, "admin", "richtig");
  TFakeClock clock;
  TUserStore store(FFile, clock.Fn());
  // The third argument is the client address. Five failures lock this pair of name and address and
  // leave other addresses alone.
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(store.Check("admin", "falsch", "198.51.100.9"), TLoginResult::Wrong);
  EXPECT_EQ(store.Check("admin", "richtig", "198.51.100.9"), TLoginResult::Locked);
  // The staff's own address still logs in.
  EXPECT_EQ(store.Check("admin", "richtig", "10.0.0.5"), TLoginResult::Ok);
  clock.Now += 30s;
  EXPECT_EQ(store.Check("admin", "richtig", "198.51.100.9"), TLoginResult::Ok);
}

TEST_F(UserStoreTest, NameCeilingCountsFailuresFromAllAddresses) {
  AddUser(FFile, "admin", "richtig");
  TFakeClock clock;
  TUserStore store(FFile, clock.Fn());
  // Four failures from each of 25 addresses: none of them locks its pair.
  for (int a = 0; a < NameCeilingFailures / 4; ++a) {
    // Four is one less than the five failures that lock a pair, so each answer here must still be
    // Wrong.
    for (int i = 0; i < 4; ++i)
      ASSERT_EQ(store.Check("admin", "falsch", "203.0.113." + std::to_string(a)),
                TLoginResult::Wrong);
    // Spreads the failures over 25 seconds, which must stay within NameCeilingWindow for them to
    // be counted together.
    clock.Now += 1s;
  }
  // This address has no failure of its own and the password is right, so the lock can only come
  // from the total for the name.
  EXPECT_EQ(store.Check("admin", "richtig", "10.0.0.5"), TLoginResult::Locked);
  EXPECT_EQ(store.Check("ADMIN", "richtig", "10.0.0.6"), TLoginResult::Locked);
  EXPECT_EQ(store.Check("pflege", "x", "10.0.0.5"), TLoginResult::Wrong);  // other names go on
  // The failures age out of the window.
  clock.Now += NameCeilingWindow;
  // Counted from after the last failure, a full window has passed, so even the newest failures no
  // longer count.
  EXPECT_EQ(store.Check("admin", "richtig", "10.0.0.5"), TLoginResult::Ok);
}

}  // namespace
}  // namespace Qvz::Accounts
