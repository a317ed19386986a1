#include "core/page/permission_prompt_text.h"

#include <algorithm>
#include <string_view>

#include "core/ui_texts.h"

namespace vexmor {
namespace {

constexpr std::string_view Ellipsis = "…";
// Of the room a long host has, its start gets this much at most.
constexpr std::size_t MaxKeptStart = 16;

std::string_view WhatText(PermissionKind kind) {
  switch (kind) {
    case PermissionKind::Notifications:
      return texts::PermissionNotifications;
    case PermissionKind::ClipboardRead:
      return texts::PermissionClipboardRead;
    case PermissionKind::Geolocation:
      return texts::PermissionGeolocation;
    case PermissionKind::Camera:
      return texts::PermissionCamera;
    case PermissionKind::Microphone:
      return texts::PermissionMicrophone;
    case PermissionKind::ScreenSharing:
      return texts::PermissionScreenSharing;
  }
  return {};
}

// Where the last two labels of `host` begin (a final dot of a fully
// qualified name is part of them).
std::size_t RegistrableStart(std::string_view host) {
  std::size_t end = host.size();
  if (end > 0 && host[end - 1] == '.') --end;
  std::size_t dot = host.rfind('.', end == 0 ? 0 : end - 1);
  if (dot == std::string_view::npos || dot == 0) return 0;
  dot = host.rfind('.', dot - 1);
  return dot == std::string_view::npos ? 0 : dot + 1;
}

}  // namespace

std::string PromptHost(const url::Url& page) {
  std::string host = page.SerializedHost().value_or("");
  if (host.size() > MaxPromptHostLength) {
    // Serialised hosts are ASCII (domains in Punycode), so bytes are characters.
    const std::size_t registrable = host.size() - RegistrableStart(host);
    const std::size_t room = MaxPromptHostLength - 1;
    const std::size_t end = std::max(registrable, room - std::min(MaxKeptStart, room / 2));
    const std::size_t start = end >= room ? 0 : room - end;
    if (end < host.size())
      host = host.substr(0, start) + std::string(Ellipsis) + host.substr(host.size() - end);
  }
  if (page.port()) host += ":" + std::to_string(*page.port());
  return host;
}

std::string PermissionPromptText(const url::Url& page, const std::vector<PermissionKind>& kinds) {
  std::string text = PromptHost(page);
  text += texts::PermissionAsks;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i > 0) text += texts::PermissionAnd;
    text += WhatText(kinds[i]);
  }
  return text;
}

}  // namespace vexmor
