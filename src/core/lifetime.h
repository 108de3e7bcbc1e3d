// Two guards against a view that outlives its string.
//
// MEDIC_LIFETIMEBOUND marks a parameter that a returned view points into, so
// that clang reports a view kept past the end of its argument's life (an
// error in clang builds). g++ has no such check and gets nothing.
//
// TemporaryString matches a temporary std::string: a view-returning helper
// deletes its overload for one, so that code handing it a temporary does
// not compile with either compiler. (Clang 14 does not follow a temporary
// string through its conversion to string_view; the deletion does.)
#pragma once

#include <concepts>
#include <string>

#if defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::lifetimebound)
#define MEDIC_LIFETIMEBOUND [[clang::lifetimebound]]
#endif
#endif
#ifndef MEDIC_LIFETIMEBOUND
#define MEDIC_LIFETIMEBOUND
#endif

namespace medic {

template <class S>
concept TemporaryString = std::same_as<S, std::string>;

}  // namespace medic
