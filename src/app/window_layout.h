#pragma once

// Where every control of the window stands, in twips (1/1440 inch), with its
// kind, initial text or caption, font and colours. Positions of the controls
// on the window count from the corner of the client area, those in Frame1
// from the corner of the frame. The window converts twips at 15 to a
// device-independent pixel and leaves any further scaling to the screen.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "worksheet/worksheet.h"

namespace qelvora {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kTwipsPerPoint = 20;
inline constexpr int kClientWidth = 8130;   // twips
inline constexpr int kClientHeight = 6540;  // twips

inline constexpr std::u16string_view kWindowCaption = u"Qelvora";
inline constexpr std::u16string_view kFileMenuCaption = u"檔案";
inline constexpr std::u16string_view kEndMenuCaption = u"結束";
inline constexpr std::u16string_view kReadingMenuCaption = u"卦象";
inline constexpr std::u16string_view kCreditLine = u"Qelvora　陰曆、干支與心易起卦的工作表";

enum class ControlKind : std::uint8_t {
  Label,
  Button,
  TextBox,
  ComboBox,
  Frame,
  Line,  // a line of a hexagram: a display field drawn as a disabled combo box
};

enum class FontFace : std::uint8_t {
  Ming,  // 新細明體
  Kai,   // 標楷體
};

struct FontSpec {
  FontFace face;
  double points;
  bool italic;
};
inline constexpr FontSpec kWindowFont{FontFace::Ming, 12.75, false};
inline constexpr FontSpec kControlFont{FontFace::Ming, 9, false};
inline constexpr FontSpec kCommand5Font{FontFace::Ming, 9.75, false};
inline constexpr FontSpec kNameLineFont{FontFace::Kai, 12.75, true};
inline constexpr FontSpec kBannerFont{FontFace::Kai, 12, true};

enum class Colours : std::uint8_t {
  System,
  YellowOnWindowText,  // yellow text on the system's window-text colour
  YellowOnButtonText,  // yellow text on the system's button-text colour
  BlackText,
};

struct ControlLayout {
  std::u16string_view name;  // the control name, also its objectName
  ControlKind kind;
  std::u16string_view text;  // initial text or caption
  int left, top, width, height;
  FontSpec font = kControlFont;
  Colours colours = Colours::System;
};

using enum ControlKind;

// Controls placed directly on the window. Combo1(0) and Text21 lie over the
// frame and show inside it; Label5 to Label7 lie beneath it; Text4 to Text9
// lie below the client area, work fields nobody sees.
inline constexpr std::array<ControlLayout, 32> kWindowControls{{
    // name        kind       text               left  top   width height
    {u"Label1",    Label,    u"時",              5400,    0,  375,  255},
    {u"Label2",    Label,    u"分:秒",           6360,    0,  495,  255},
    {u"Command3",  Button,   u"取得系統時間",     360,  360, 1815,  375},
    {u"Text13",    TextBox,  u"",                2280,  360,  975,  375},
    {u"Text14",    TextBox,  u"",                3360,  360,  855,  375},
    {u"Text15",    TextBox,  u"",                4320,  360,  975,  375},
    {u"Text16",    TextBox,  u"",                5400,  360,  855,  375},
    {u"Text18",    TextBox,  u"",                6360,  360,  975,  375},
    {u"Command1",  Button,   u"轉換陰曆時間",     360,  840, 1815,  375},
    {u"Text10",    TextBox,  u"",                2280,  840,  975,  375},
    {u"Text11",    TextBox,  u"",                3360,  840,  855,  375},
    {u"Text12",    TextBox,  u"",                4320,  840,  975,  375},
    {u"Label4",    Label,    u"空亡",            6360,  960,  735,  255},
    {u"Command2",  Button,   u"轉換干支",         360, 1320, 1815,  375},
    {u"Text1",     TextBox,  u"",                2280, 1320,  975,  375},
    {u"Text2",     TextBox,  u"",                3360, 1320,  855,  375},
    {u"Text3",     TextBox,  u"",                4320, 1320,  975,  375},
    {u"Text17",    TextBox,  u"",                5400, 1320,  855,  375},
    {u"Text19",    TextBox,  u"",                6360, 1320,  975,  375},
    {u"Frame1",    Frame,    u"",                 120, 1800, 7935, 4095},
    {u"Combo1(0)", ComboBox, kLowerNumberPrompt,  360, 1920, 1215,  300},
    {u"Text21",    TextBox,  u"",                4440, 2400, 1935,  390, kNameLineFont, Colours::YellowOnWindowText},
    {u"Label5",    Label,    u"Label5",          3600, 3360, 1215,  495},
    {u"Label6",    Label,    u"Label6",          3600, 3360, 1215,  495},
    {u"Label7",    Label,    u"Label7",          3600, 3360, 1215,  495},
    {u"Label3",    Label,    kCreditLine,         120, 6000, 7935,  495, kBannerFont, Colours::YellowOnButtonText},
    {u"Text4",     TextBox,  u"Text4",            240, 7200, 1215,  375},
    {u"Text5",     TextBox,  u"Text5",           1560, 7200, 1215,  375},
    {u"Text6",     TextBox,  u"Text6",           2880, 7200, 1095,  375},
    {u"Text7",     TextBox,  u"Text7",           4080, 7200, 1095,  375},
    {u"Text8",     TextBox,  u"Text8",           5280, 7200, 1215,  375},
    {u"Text9",     TextBox,  u"Text9",           6600, 7200, 1455,  375},
}};

// Controls inside Frame1, from the frame's corner. The line boxes are indexed
// from the bottom line of the hexagram, 480 twips from one row to the next.
inline constexpr std::array<ControlLayout, 16> kFrameControls{{
    // name        kind       text               left  top   width height
    {u"Combo1(1)", ComboBox, kUpperNumberPrompt, 2400,  120, 1215,  300},
    {u"Command4",  Button,   u"心易加時辰",      4320,  120, 1215,  375},
    {u"Command5",  Button,   u"時間取卦",        6240,  120, 1215,  375, kCommand5Font},
    {u"Text20",    TextBox,  u"",                1320,  600, 1935,  390, kNameLineFont, Colours::YellowOnWindowText},
    {u"Combo2(5)", Line,     u"",                1680, 1080, 1575,  300, kControlFont, Colours::BlackText},
    {u"Combo2(4)", Line,     u"",                1680, 1560, 1575,  300, kControlFont, Colours::BlackText},
    {u"Combo2(3)", Line,     u"",                1680, 2040, 1575,  300, kControlFont, Colours::BlackText},
    {u"Combo2(2)", Line,     u"",                1680, 2520, 1575,  300, kControlFont, Colours::BlackText},
    {u"Combo2(1)", Line,     u"",                1680, 3000, 1575,  300, kControlFont, Colours::BlackText},
    {u"Combo2(0)", Line,     u"",                1680, 3480, 1575,  300, kControlFont, Colours::BlackText},
    {u"Combo3(5)", Line,     u"",                4680, 1080, 1575,  300},
    {u"Combo3(4)", Line,     u"",                4680, 1560, 1575,  300},
    {u"Combo3(3)", Line,     u"",                4680, 2040, 1575,  300},
    {u"Combo3(2)", Line,     u"",                4680, 2520, 1575,  300},
    {u"Combo3(1)", Line,     u"",                4680, 3000, 1575,  300},
    {u"Combo3(0)", Line,     u"",                4680, 3480, 1575,  300},
}};

inline constexpr std::u16string_view kFrameName = u"Frame1";
inline constexpr std::u16string_view kFrameRole = u"起卦";  // the frame has no caption; it holds the casting controls

// Over the controls that can take the focus; the disabled line boxes are passed over.
inline constexpr std::array<std::u16string_view, 40> kTabOrder{
    u"Command1",  u"Text1",     u"Text2",     u"Text3",     u"Command2",  u"Text4",     u"Text5",
    u"Text6",     u"Text7",     u"Text8",     u"Text9",     u"Text10",    u"Text11",    u"Text12",
    u"Command3",  u"Text13",    u"Text14",    u"Text15",    u"Text16",    u"Text17",    u"Text18",
    u"Text19",    u"Command4",  u"Combo1(0)", u"Combo1(1)", u"Combo2(0)", u"Combo2(1)", u"Combo2(2)",
    u"Combo2(3)", u"Combo2(4)", u"Combo2(5)", u"Combo3(0)", u"Combo3(1)", u"Combo3(2)", u"Combo3(3)",
    u"Combo3(4)", u"Combo3(5)", u"Text20",    u"Text21",    u"Command5",
};

inline constexpr std::u16string_view kInitialFocus = u"Command1";

// The field a control shows, if it is one.
constexpr std::optional<FieldInfo> FieldNamed(std::u16string_view name) {
  for (const FieldInfo& info : kFieldTable) {
    if (info.name == name) return info;
  }
  return std::nullopt;
}

// What a screen reader calls a control: a field by its role, the frame by
// what it holds, any other control by its caption.
constexpr std::u16string_view AccessibleNameOf(const ControlLayout& control) {
  if (const std::optional<FieldInfo> info = FieldNamed(control.name)) return info->role;
  if (control.kind == Frame) return kFrameRole;
  return control.text;
}

namespace layout_checks {

constexpr bool WholePixels(const auto& table) {
  for (const ControlLayout& c : table) {
    for (int twips : {c.left, c.top, c.width, c.height}) {
      if (twips % kTwipsPerPixel != 0) return false;
    }
    if (static_cast<int>(c.font.points * kTwipsPerPoint) % kTwipsPerPixel != 0) return false;
  }
  return true;
}

// Every row is a control: an array longer than its rows would add unnamed ones.
constexpr bool EveryRowNamed(const auto& table) {
  for (const ControlLayout& c : table) {
    if (c.name.empty()) return false;
  }
  return true;
}

// A text box, combo box or line is a field of the worksheet, with the field's initial text.
constexpr bool FieldRowsMatch(const auto& table) {
  for (const ControlLayout& c : table) {
    const std::optional<FieldInfo> info = FieldNamed(c.name);
    if ((c.kind == TextBox || c.kind == ComboBox || c.kind == Line) != info.has_value()) return false;
    if (info && info->initial_text != c.text) return false;
  }
  return true;
}

// Each field stands exactly once on the window or in the frame.
constexpr bool EveryFieldOnce() {
  for (const FieldInfo& info : kFieldTable) {
    int rows = 0;
    for (const ControlLayout& c : kWindowControls) rows += c.name == info.name ? 1 : 0;
    for (const ControlLayout& c : kFrameControls) rows += c.name == info.name ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}

}  // namespace layout_checks

static_assert(kClientWidth % kTwipsPerPixel == 0 && kClientHeight % kTwipsPerPixel == 0);
static_assert(layout_checks::WholePixels(kWindowControls) && layout_checks::WholePixels(kFrameControls),
              "every position, size and font size is a whole number of pixels");
static_assert(layout_checks::FieldRowsMatch(kWindowControls) && layout_checks::FieldRowsMatch(kFrameControls));
static_assert(layout_checks::EveryFieldOnce());
static_assert(layout_checks::EveryRowNamed(kWindowControls) && layout_checks::EveryRowNamed(kFrameControls));

}  // namespace qelvora
