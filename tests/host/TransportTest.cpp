// What the listener does for clients: HTTPS, slow clients, the connection file forms.
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/HTTPSClientSession.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/StreamCopier.h>
#include <Poco/Timespan.h>
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/QvzIni.h"
#include "support/TestServer.h"

namespace Qvz::Testing {
namespace {

// The certificate is self-signed and made afresh in the test's home by the openssl command line
// tool, so the tool must be on the path.
TEST(Transport, HttpsWhenCertificateAndKeyAreSet) {
  auto home = std::make_unique<TTestHome>();
  const auto cert = home->Path() / "server.crt";
  const auto key = home->Path() / "server.key";
  const std::string cmd =
      "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " +
      key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
  // The command's output is discarded, so a failure shows only as a status other than 0. Stopping
  // here keeps the server from starting without its certificate.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  home->Settings.TlsCertificate = cert.string();
  home->Settings.TlsKey = key.string();
  // The move leaves `home` null, so the paths and settings have to be filled in before it.
  TTestServer server(std::move(home));
  server.Start();
  // With 0 as its second argument rfind tries the start of the string alone, so a result of 0
  // means "begins with"; the port after the colon stays open.
  EXPECT_EQ(server.Server().BaseUrl().rfind("https://127.0.0.1:", 0), 0u);

  // No authority vouches for a self-signed certificate, so a client that verified it would break
  // off the handshake.
  Poco::Net::Context::Ptr context = new Poco::Net::Context(Poco::Net::Context::TLS_CLIENT_USE, "",
                                                           Poco::Net::Context::VERIFY_NONE);
  Poco::Net::HTTPSClientSession session("127.0.0.1", static_cast<Poco::UInt16>(server.Port()),
                                        context);
  Poco::Net::HTTPRequest req("GET", "/rest/default/Verbindungstest",
                             Poco::Net::HTTPMessage::HTTP_1_1);
  session.sendRequest(req);
  Poco::Net::HTTPResponse resp;
  std::ostringstream body;
  Poco::StreamCopier::copyStream(session.receiveResponse(resp), body);
  EXPECT_EQ(resp.getStatus(), Poco::Net::HTTPResponse::HTTP_OK);
  EXPECT_EQ(body.str(), "Verbunden");
  // Plain HTTP on the TLS port is not served.
  EXPECT_ANY_THROW(server.Get("/rest/default/Verbindungstest"));
}

// Whether a TLS 1.2 handshake that offers only `ciphers` succeeds.
bool Tls12HandshakeWith(int port, const char* ciphers) {
  // The constructor connects and throws if it cannot, so a false result means a failed handshake,
  // not an absent server.
  Poco::Net::StreamSocket socket(
      Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(port)));
  socket.setReceiveTimeout(Poco::Timespan(5, 0));
  SSL_CTX* context = SSL_CTX_new(TLS_client_method());
  // The cipher list below governs TLS 1.2 and older. Were 1.3 allowed, its own suites would be
  // offered too and the handshake could succeed whatever `ciphers` names.
  SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION);
  // Level 0 keeps the client's library from withholding weak suites itself, so that the refusal is
  // the server's. SSL_new copies the context's settings, so they come first.
  SSL_CTX_set_security_level(context, 0);
  // The call gives 0 when the library knows none of the names; unchecked, a misspelt suite would
  // pass for a refused one.
  EXPECT_EQ(SSL_CTX_set_cipher_list(context, ciphers), 1) << ciphers;
  SSL* ssl = SSL_new(context);
  // SSL_set_fd does not take over the descriptor: SSL_free leaves it open, and `socket` closes it
  // on return.
  SSL_set_fd(ssl, socket.impl()->sockfd());
  const bool done = SSL_connect(ssl) == 1;
  SSL_free(ssl);
  SSL_CTX_free(context);
  return done;
}

TEST(Transport, Tls12OnlyWithForwardSecrecyAndAead) {
  auto home = std::make_unique<TTestHome>();
  const auto cert = home->Path() / "server.crt";
  const auto key = home->Path() / "server.key";
  const std::string cmd =
      "openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 1 -keyout " +
      key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  home->Settings.TlsCertificate = cert.string();
  home->Settings.TlsKey = key.string();
  TTestServer server(std::move(home));
  server.Start();
  // Each suite lacks at least one property: AES256-GCM-SHA384 is AEAD but without forward secrecy,
  // ECDHE-RSA-AES128-SHA has forward secrecy but uses CBC, and AES128-SHA has neither.
  for (const char* refused :
       {"AES128-SHA", "AES256-GCM-SHA384", "ECDHE-RSA-AES128-SHA", "ECDHE-RSA-AES256-SHA384"})
    EXPECT_FALSE(Tls12HandshakeWith(server.Port(), refused)) << refused;
  // These are all ECDHE-RSA suites because the certificate holds an RSA key. Their success also
  // shows that the refusals above did not come from a server that fails every handshake.
  for (const char* accepted : {"ECDHE-RSA-AES128-GCM-SHA256", "ECDHE-RSA-AES256-GCM-SHA384",
                               "ECDHE-RSA-CHACHA20-POLY1305"})
    EXPECT_TRUE(Tls12HandshakeWith(server.Port(), accepted)) << accepted;
}

TEST(Transport, IdleClientsHoldNoWorker) {
  TTestServer server;  // four worker threads
  std::vector<std::unique_ptr<Poco::Net::StreamSocket>> idle;
  for (int i = 0; i < 12; ++i) {
    auto s = std::make_unique<Poco::Net::StreamSocket>();
    s->connect(Poco::Net::SocketAddress("127.0.0.1", static_cast<Poco::UInt16>(server.Port())));
    // The blank line that ends the header is missing, so the request stays unfinished.
    const std::string partial = "GET /rest/default/Verbindungstest HTTP/1.1\r\nHost: x\r\n";
    s->sendBytes(partial.data(), static_cast<int>(partial.size()));
    // The vector keeps the sockets open during the requests below. Twelve unfinished requests
    // against four workers would leave none free if each held one.
    idle.push_back(std::move(s));
  }
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(server.Get("/rest/default/Verbindungstest").Body, "Verbunden");
}

// Writes VYQ.CON enciphered as the desktop program does.
void WriteEnciphered(const std::filesystem::path& file, const Ini::TCipherSettings& cipher) {
  auto ini = Ini::TQvzini::CreateFromTEXT(
      std::string_view(
          "[CONNECTION]\r\nSERVER=sql01\r\nDATABASE=test.db\r\nUSERNAME=u\r\nPASSWORD=p;w\r\n"),
      "", cipher);
  // The settings given to CreateFromTEXT carry the key and seed, so the test that reads the file
  // must configure the same pair.
  ini->Save(Ini::TSaveType::stEncryptedText, "", file);
}

TEST(ConnectionFile, EncipheredFileReadsWithTheConfiguredKey) {
  const Ini::TCipherSettings cipher{"Test-Key-123", 4711};
  auto home = std::make_unique<TTestHome>();
  WriteEnciphered(home->Path() / "VYQ.CON", cipher);
  home->Settings.ConnectionFileKey = cipher.DefaultKey;
  home->Settings.ConnectionFileCipherSeed = *cipher.Seed;
  TTestServer server(std::move(home));
  server.Start();
  // Both values stand only in the enciphered file, so this reply shows that it was read with the
  // key and seed.
  EXPECT_EQ(server.Get("/rest/default/SystemEinstellungen/0", AdminAuth()).Body,
            "[{\"DataBaseServer\":\"sql01\",\"DataBase\":\"test.db\"}]");
  // The log is read after the request, whose handling needs the database.
  const auto lines = server.Home().LogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "Verbindung zum SQL-Server aufgebaut");
}

TEST(ConnectionFile, EncipheredFileWithoutKeyGivesEmptyValuesAndSaysWhy) {
  auto home = std::make_unique<TTestHome>();
  // Key and seed go into the file only; the home's settings are left without them.
  WriteEnciphered(home->Path() / "VYQ.CON", {"Test-Key-123", 4711});
  TTestServer server(std::move(home));
  server.Start();
  // No database without the login, so the set-up cannot complete.
  EXPECT_EQ(server.Get("/rest/default/SystemEinstellungen/0", AdminAuth()).Status, 500);
  const auto log = server.Home().LogText();
  EXPECT_NE(
      log.find("VYQ.CON ist verschlüsselt, aber ConnectionFileKey und ConnectionFileCipherSeed "
               "sind nicht eingestellt."),
      std::string::npos)
      << log;
  EXPECT_NE(log.find("Verbindung zum SQL-Server fehlgeschlagen: "), std::string::npos);
}

}  // namespace
}  // namespace Qvz::Testing

namespace Qvz::Testing {
namespace {

TEST(ConnectionFile, SqlServerThatDoesNotAnswerIsLoggedWithoutThePassword) {
  auto home = std::make_unique<TTestHome>();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the server starts. In an ODBC connection string a semicolon separates entries and a
  // closing brace ends a quoted value, so this password tests the quoting as well.
  std::ofstream(home->Path() / "VYQ.CON", std::ios::binary)
      << "[CONNECTION]\r\nSERVER=127.0.0.1\r\nDATABASE=Klinik\r\nUSERNAME=app\r\nPASSWORD=Geheim;"
         "Passwort}1\r\n";
  home->Settings.Driver = "sqlserver";
  home->Settings.OdbcDriver = "FreeTDS";
  home->Settings.TrustServerCertificate = true;
  TTestServer server(std::move(home));
  server.Start();
  EXPECT_EQ(server.Get("/rest/default/SystemEinstellungen/0", AdminAuth()).Status, 500);
  const auto lines = server.Home().LogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Verbindung zur DLL aufgebaut");
  // Only the beginning is compared, since the rest is the reason for the failure and may differ
  // between systems.
  EXPECT_EQ(lines[1].rfind("Verbindung zum SQL-Server fehlgeschlagen: ", 0), 0u) << lines[1];
  // Searching for the part before the semicolon also finds a password that was cut off there.
  EXPECT_EQ(server.Home().LogText().find("Geheim"), std::string::npos);
}

}  // namespace
}  // namespace Qvz::Testing
