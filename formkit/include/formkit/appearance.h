// Colours and fonts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// 0x00BBGGRR, or a system colour: clSystemColor with the colour's index.
using TColor = std::int32_t;
constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000);
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

// The platform's character sets: ANSI_CHARSET, DEFAULT_CHARSET, SHIFTJIS_CHARSET.
using TFontCharset = std::uint8_t;

enum TFontStyle : unsigned { fontBold = 1, fontItalic = 2, fontUnderline = 4, fontStrikeOut = 8 };
using TFontStyles = unsigned;  // a set of TFontStyle bits

class TFont {
 public:
  TFontCharset Charset = DEFAULT_CHARSET;
  TColor Color = clWindowText;
  // Negative: the character height in pixels, without internal leading.
  // Positive: the cell height, with it.
  int Height = -11;
  std::string Name = "Tahoma";
  TFontStyles Style = 0;
};
