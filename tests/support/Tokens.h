/*
 * Builds JWT strings without using the server's code, with user and roles chosen by the test.
 * SignedToken goes through Poco's signer, while UnsignedToken joins its encoded parts by hand.
 */
#pragma once
// Tokens for tests, signed as a client (or an attacker) would sign them.
#include <Poco/Base64Encoder.h>
#include <Poco/JWT/Signer.h>
#include <Poco/JWT/Token.h>
#include <Poco/Timestamp.h>

#include <optional>
#include <sstream>
#include <string>

namespace Qvz::Testing {

inline constexpr const char* TestSecret = "test-secret-0123456789-abcdefghijklmnopqrstuvwxyz";

// expiresIn: seconds from now (negative: expired); nullopt leaves "exp" out.
inline std::string SignedToken(const std::string& user, const std::string& roles,
                               std::optional<long> expiresInSeconds,
                               const std::string& secret = TestSecret,
                               const std::string& algorithm = "HS256") {
  Poco::JWT::Token token;
  token.setType("JWT");
  const Poco::Timestamp now;
  token.setIssuedAt(now);
  // Poco timestamps count microseconds, so 3600 seconds are added as 3,600,000,000.
  if (expiresInSeconds)
    token.setExpiration(now + static_cast<Poco::Timestamp::TimeDiff>(*expiresInSeconds) * 1000000);
  token.setIssuer("MARS-Curiosity");
  token.payload().set("duration", 1);
  token.payload().set("UserName", user);
  token.payload().set("Roles", roles);
  Poco::JWT::Signer signer(secret);
  // The signer refuses an algorithm it has not been given, so all are enabled to let the caller
  // choose.
  signer.addAllAlgorithms();
  return signer.sign(token, algorithm);
}

inline std::string Base64Url(const std::string& text) {
  std::ostringstream os;
  Poco::Base64Encoder enc(os, Poco::BASE64_URL_ENCODING | Poco::BASE64_NO_PADDING);
  enc << text;
  // Writes out the last incomplete group of three bytes; without it the end of the text could be
  // missing.
  enc.close();
  return os.str();
}

// A token with "alg" none and no signature.
inline std::string UnsignedToken(const std::string& user, const std::string& roles) {
  // "exp" is in whole seconds here. User and roles are pasted into the JSON unescaped, so they
  // must not contain quotes or backslashes.
  const long exp = static_cast<long>(Poco::Timestamp().epochTime()) + 3600;
  return Base64Url(R"({"alg":"none","typ":"JWT"})") + "." +
         Base64Url("{\"exp\":" + std::to_string(exp) + ",\"UserName\":\"" + user +
                   "\",\"Roles\":\"" + roles + "\"}") +
         ".";
}

}  // namespace Qvz::Testing
