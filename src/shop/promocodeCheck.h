#pragma once

#include <string>

// The promo-code check service of this build: it answers at once from our
// list "shop/promocodes.xml" (<promocodes><code value="..."/>...</promocodes>,
// a code with expired="1" no longer counts), letters compared without case
// and spaces around the code ignored. The answer is what
// cPromocode::onCheckResult takes: 0 accepted, 1 unknown code, 2 the list
// cannot be read, 3 the code has expired.
int checkPromocode(const std::string& code);

constexpr const char* kPromocodeList = "shop/promocodes.xml";
