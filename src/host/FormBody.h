#pragma once
// Form bodies: URL-encoded fields and multipart parts.
#include <cstddef>

#include "rest/Http.h"

namespace Qvz::Host {

// More fields than a form of the app ever has; a body with more is refused before it is
// split, so that its parse cannot take many times the body's size.
inline constexpr std::size_t MaxFormFields = 1000;

// Fills FormFields and Files from the body by its Content-Type; false for a malformed
// multipart body or one of more than MaxFormFields fields; the body of a form is freed.
// Another content type gives no fields.
bool ParseFormBody(Rest::THttpRequest& request);

}  // namespace Qvz::Host
