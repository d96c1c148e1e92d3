#pragma once
// Suites whose tests run once on each connector of a test home: the embedded SQLite session
// and an ODBC session to the same database file. GetParam() names the connector.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "data/Connection.h"
#include "support/TestServer.h"

namespace Qvz::Testing {

class TConnectorTest : public ::testing::TestWithParam<std::string> {};

// A home made from the suite's seed and one connection to it on the test's connector, both
// fresh for every test.
class TConnectorHomeTest : public TConnectorTest {
 protected:
  explicit TConnectorHomeTest(std::string ASeed) : FSeed(std::move(ASeed)) {}
  void SetUp() override {
    home = std::make_unique<TTestHome>(FSeed);
    connection = home->Connect(GetParam());
  }
  std::unique_ptr<TTestHome> home;
  std::shared_ptr<Data::TADOConnection> connection;

 private:
  std::string FSeed;
};

}  // namespace Qvz::Testing

// Runs the suite's tests on every connector.
#define ZARNIP_INSTANTIATE_ON_CONNECTORS(Suite) \
  INSTANTIATE_TEST_SUITE_P(Sessions, Suite, ::testing::Values("SQLite", "ODBC"))
