#pragma once

// The chat's look: bubbles, the typing line and the input row.

#include "style/metrics.h"
#include "style/palette.h"
#include "style/widget_styles.h"

namespace tarvolo::style {

struct ChatView {
  double sidePadding = metrics::space16;
  double rowGap = metrics::space8;
  double bubblePadding = metrics::space12;
  double bubbleRadius = metrics::space16;
  double maxBubbleFraction = 0.78;  // of the list's width
  double maxBubbleWidth = 620;
  double avatarSize = 32;
  double avatarGap = metrics::space8;
  double textSize = 15;
  double nameSize = 12;
  Argb ownText = palette::kWhite;
  double assistantFillAlpha = 0.9;
  int typingStepMs = 500;
};
inline constexpr ChatView kChatView = {};

// Failures show on red.
inline constexpr SnackBar kChatErrorSnackBar = {.background = palette::kRed600, .text = palette::kWhite};

}  // namespace tarvolo::style
