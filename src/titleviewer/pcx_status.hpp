// PcxStatus: the result of the last operation on a picture. The viewer owns one value and hands
// it to the picture when it opens it; every operation leaves its result there.
#pragma once

#include <cstdint>

namespace termello::titleviewer {

using PcxStatus = std::uint16_t;

namespace pcx {
inline constexpr PcxStatus kDone = 0;
inline constexpr PcxStatus kNotPcx = 2;             // first byte not 10
inline constexpr PcxStatus kUnsupported = 3;        // encoding or pixel layout
inline constexpr PcxStatus kWindowOutside = 4;      // the window lies outside the picture
inline constexpr PcxStatus kDestinationOutside = 5; // the destination lies outside the screen
inline constexpr PcxStatus kNoRoom = 9;             // neither memory nor disk space suffice
}  // namespace pcx

}  // namespace termello::titleviewer
