// XML property lists as the fake plutil reads them, and the JSON form
// `plutil -convert json` writes.
#pragma once

#include <string>
#include <string_view>

namespace sim {

struct PlistConversion {
  bool ok = false;
  std::string json;   // compact, keys in document order, "/" written "\/", no final line feed
  std::string error;  // what plutil says after "PATH: " when !ok
};

// Reads an XML property list (dict, key, string, array, integer, real,
// true, false, date, data; the five XML entities and numeric character
// references) and converts it to JSON. A malformed list fails with a
// "Property List error: … / JSON error: …" message; a list JSON cannot hold
// (a date, data, a number that is not finite, a root that is neither a
// dictionary nor an array) fails as plutil reports it.
PlistConversion plist_to_json(std::string_view xml);

}  // namespace sim
