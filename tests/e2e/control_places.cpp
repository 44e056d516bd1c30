// Prints where the window's controls stand, for the scripts that click them
// from outside (the end-to-end test, scripts/screenshot), so that the layout
// is written only in the control table:
//   client <width> <height>      the client area, in pixels
//   <name> <x> <y>               a control's centre, in pixels from the client area's corner
// Controls in Frame1 are placed from the frame's corner, so the frame's place is added.

#include <iostream>
#include <string>
#include <string_view>

#include "app/window_layout.h"

namespace {

using qelvora::ControlLayout;

std::string Narrow(std::u16string_view name) { return {name.begin(), name.end()}; }  // control names are ASCII

void PrintCentre(const ControlLayout& control, int left, int top) {
  std::cout << Narrow(control.name) << ' ' << (left + control.left + control.width / 2) / qelvora::kTwipsPerPixel << ' '
            << (top + control.top + control.height / 2) / qelvora::kTwipsPerPixel << '\n';
}

}  // namespace

int main() {
  using namespace qelvora;
  std::cout << "client " << kClientWidth / kTwipsPerPixel << ' ' << kClientHeight / kTwipsPerPixel << '\n';
  const ControlLayout* frame = nullptr;
  for (const ControlLayout& control : kWindowControls) {
    PrintCentre(control, 0, 0);
    if (control.name == kFrameName) frame = &control;
  }
  for (const ControlLayout& control : kFrameControls) PrintCentre(control, frame->left, frame->top);
  return 0;
}
