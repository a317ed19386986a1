/*
 * Builds the texts of the sign-in dialog and keeps the state around it: how many answers were
 * refused in a row, and whether a cancelled load is to be started again.
 */
#include "core/page/sign_in_prompt.h"

#include "core/settings.h"
#include "core/ui_texts.h"
#include "url/utf8.h"

namespace vexmor {

std::string SignInHeading(const SignInAsker& asker) {
  std::string text;
  if (asker.proxy) text += texts::SignInProxy;
  // Of the forms a host takes here, IPv6 alone has colons. Brackets keep the port apart: ::1 with
  // port 80 reads [::1]:80.
  const bool ipv6 = asker.host.find(':') != std::string::npos;
  text += ipv6 ? "[" + asker.host + "]" : asker.host;
  text += ":" + std::to_string(asker.port);
  text += texts::SignInAsks;
  return text;
}

std::string SignInRealmLine(std::string_view realm) {
  if (realm.empty()) return {};
  const std::string valid = url::Utf8Sanitize(realm);
  std::string words;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto byte = static_cast<unsigned char>(valid[i]);
    if (byte < 0x20 || byte == 0x7f) {
      words += ' ';
    } else if (byte == 0xc2 && i + 1 < valid.size() &&
               static_cast<unsigned char>(valid[i + 1]) < 0xa0) {
      // In UTF-8 these are 0xC2 and a byte from 0x80 to 0x9F; the extra step skips that second
      // byte. 0xC2 0xA0, a no-break space, is kept.
      words += ' ';  // a C1 control, U+0080 to U+009F
      ++i;
    } else if (valid.compare(i, 3, "\u2028") == 0 || valid.compare(i, 3, "\u2029") == 0) {
      words += ' ';  // the line and paragraph separators
      i += 2;
    } else {
      words += valid[i];
    }
  }
  return std::string(texts::SignInServerSays) + std::string(texts::SignInQuoteOpen) + words +
         std::string(texts::SignInQuoteClose);
}

SignInStep SignInRefusals::Next(bool retry) {
  if (!retry) {
    refused_ = 0;
    return SignInStep::Ask;
  }
  // With a limit of 3, two refusals give AskAgain and the third gives GiveUp, which also resets
  // the count.
  if (++refused_ < SignInRefusalsBeforeGivingUp) return SignInStep::AskAgain;
  refused_ = 0;
  return SignInStep::GiveUp;
}

bool DroppedSignInRestart::RestartsFailedLoad(bool cancelled) {
  // Must be read before the next line clears the flags. restarted_ stays set until LoadCommitted,
  // so a load that keeps being cancelled is not restarted in a loop.
  const bool restarts = cancelled && started_after_drop_ && !restarted_;
  started_after_drop_ = dropped_ = false;
  if (restarts) restarted_ = true;
  return restarts;
}

}  // namespace vexmor
