#pragma once
// The age gate: a panel that asks the user's age before play. An arithmetic question must be
// answered right before an age can be confirmed: a right answer and an age enable Done,
// which stores the age and closes the panel; a wrong answer and an age shake Done and clear
// the answer. An age under the age of consent makes adverts non-personalised.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class Button;
class RectTransform;
class Text;

class AgePopup : public Component {
public:
    static constexpr const char* kQuestion = "To continue, answer: what is 3 + 4?";
    static constexpr const char* kRightAnswer = "7";
    static constexpr int kAgeOfConsent = 16;

    // Designer values.
    std::vector<Ref<Button>> AnswerButton;  // each with a text label
    std::vector<Ref<Button>> AgeButtons;
    std::vector<Ref<RectTransform>> DoneBtn;  // each with a button and an image
    std::vector<Ref<Text>> TextMsgs;
    // Runs once Done has stored the age and hidden the panel.
    std::function<void()> onDone;

    // Live values.
    std::string msg;
    bool correct = false;
    Ref<Button> answerSelected;
    int32_t mAge = -1;

    // The stored age (-1 when never set), whether it was ever set, and whether it is under
    // the age of consent.
    static int32_t UserAge();
    static bool Succeeded();
    static bool UnderAgeOfConsent();

    void Start() override;
    void OnAnswer(Button* button);
    void OnAge(int32_t age);
    void HighlightAgeButton(Button* btn);
    void OnDone();

    // The sideways offset of the shake's step k (0 to 8).
    static float ShakeOffset(int k);

private:
    struct Offsets {
        Vec2 min, max;
    };
    Routine AcceptRoutine();
    Routine PromptRoutine();
    Routine ShakeRoutine();
    void SetDone(const Color& color, bool interactable);
    std::vector<Offsets> doneOffsets_;
};

}  // namespace us
