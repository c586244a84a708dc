#pragma once
// The phone's platform services: no SDL, no window system.

namespace eng::phone {

/// Installs the phone's image codec (PNG and JPEG through libpng and libjpeg) and font
/// renderer (FreeType over the faces eng::findFontFile finds, a phone's /system/fonts
/// included) as the engine's back ends (eng::installBackends). Audio is the host's and is
/// installed by the host. On Android the engine log goes to the system log (tag "bulwark").
/// Safe to call more than once.
void installBackends();

} // namespace eng::phone
