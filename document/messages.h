#pragma once
// Message texts with numbered places: "%1", "%2", ... are replaced by the arguments in order.

#include <initializer_list>
#include <string>
#include <string_view>

namespace ped {

std::string fillMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

} // namespace ped
