#pragma once
// Silences the game while its window is in the background and gives back the volume it had
// when the window returns. The level and the menu both answer focus changes through it, so a
// focus change that reaches both, or one twice, never stores silence as the volume to restore.
namespace us {

class FocusMute {
public:
    static void OnFocus(bool focused);
    static bool muted();
    // Sets the master volume: at once, or, while muted, as the volume the focus gives back.
    static void SetVolume(float volume);
    // Unmuted, with the volume given back if it was muted.
    static void ResetStatics();
};

}  // namespace us
