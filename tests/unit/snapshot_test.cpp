#include "snapshot.h"

#include <gtest/gtest.h>

namespace medic {
namespace {

TEST(ParseSnapshot, EveryKeyRequired) {
  NetworkSnapshot s{"2025-03-05T14:07:09.123+00:00", {}};
  s.state.utun_interfaces = {"utun0"};
  const std::string good = to_text(s.to_json(), Pretty::yes);
  ASSERT_TRUE(parse_snapshot(good).has_value());
  EXPECT_EQ(s.state, parse_snapshot(good)->state);
  struct Case {
    std::string text;
  };
  Json no_healthy = s.to_json();
  no_healthy["state"].erase("healthy");
  Json no_time = s.to_json();
  no_time.erase("taken_at");
  const std::string bad[] = {
      to_text(no_healthy), to_text(no_time), good.substr(0, good.size() / 2), good + " x",
      "", "null", "[]", "{\"taken_at\":\"\xFF\",\"state\":{}}",
  };
  for (const std::string& text : bad) EXPECT_FALSE(parse_snapshot(text).has_value()) << text;
}

TEST(CompareWithSnapshot, OnlyAdditionsCount) {
  NetworkState saved;
  saved.dns_servers = {"1.1.1.1"};
  saved.utun_interfaces = {"utun0", "utun1"};
  NetworkState now = saved;
  now.utun_interfaces = {"utun0", "utun1", "utun2", "utun2"};
  EXPECT_EQ(R"({"has_snapshot":true,"new_utun":["utun2","utun2"],"new_suspicious_routes":[],"dns_changed":false,"matches_snapshot":false})",
            to_text(compare_with_snapshot(now, saved)));
  now = saved;
  now.utun_interfaces = {"utun0"};  // gone since: no difference
  now.proxies = {"x"};              // not compared
  EXPECT_EQ(true, compare_with_snapshot(now, saved)["matches_snapshot"]);
  now.dns_servers = {"1.1.1.1", "8.8.8.8"};
  EXPECT_EQ(true, compare_with_snapshot(now, saved)["dns_changed"]);
  EXPECT_EQ(false, compare_with_snapshot(now, saved)["matches_snapshot"]);
}

}  // namespace
}  // namespace medic
