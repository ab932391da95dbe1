/*
 * Runs an age gate in which a question must be answered correctly before a chosen age can be
 * confirmed. OnAnswer records whether the answer is right, and OnAge then either unlocks the Done
 * buttons, shakes them, or asks for the answer if none was picked. OnDone stores the age, hides
 * the popup and hands control back through onDone. The static queries read the stored age, so they
 * work without an open popup.
 */
#include "game/services/AgePopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"

namespace us {

namespace {

const Color kWhite{1, 1, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

void Paint(Button* b, const Color& c) {
    if (!b) return;
    if (auto* image = b->GetComponent<Image>()) image->color = c;
    // Grey alone reads as a button switched off: a chosen one is also framed.
    if (auto* frame = b->GetComponent<Outline>()) frame->SetEnabled(c != kWhite);
}

void PaintAll(const std::vector<Ref<Button>>& buttons, const Color& c) {
    for (auto& b : buttons)
        Paint(b.get(), c);
}

}  // namespace

int32_t AgePopup::UserAge() {
    return prefs::kUserAge.Get();
}

bool AgePopup::Succeeded() {
    return UserAge() > 0;
}

// False as well when no age is stored, so a caller that must tell the two apart asks Succeeded
// first.
bool AgePopup::UnderAgeOfConsent() {
    return Succeeded() && UserAge() < kAgeOfConsent;
}

// A swing that alternates sides and dies down, with 60 / (k + 1) in whole numbers: k = 0 gives
// 210, 1 gives -90, 2 gives 50, 3 gives -30 and 7 gives 0. The last step, k = 8, gives -3, so the
// caller has to restore the position itself.
float AgePopup::ShakeOffset(int k) {
    float x = float((60 / (k + 1)) * (7 - k)) * 0.5f;
    return k % 2 == 1 ? -x : x;
}

void AgePopup::Start() {
    PaintAll(AnswerButton, kWhite);
    SetDone(kWhite, false);
    if (!TextMsgs.empty() && TextMsgs[0]) msg = TextMsgs[0]->text;
    doneOffsets_.clear();
    // A missing button still gets an entry, which keeps the indices in step with DoneBtn.
    for (auto& d : DoneBtn)
        doneOffsets_.push_back(d ? Offsets{d->offsetMin(), d->offsetMax()} : Offsets{});
}

void AgePopup::SetDone(const Color& color, bool interactable) {
    for (auto& d : DoneBtn) {
        if (!d) continue;
        if (auto* image = d->GetComponent<Image>()) image->color = color;
        if (auto* button = d->GetComponent<Button>()) button->SetInteractable(interactable);
    }
}

// A wrong answer locks Done at once, but a right one does not unlock it: that waits for OnAge. A
// button without a label counts as wrong.
void AgePopup::OnAnswer(Button* button) {
    PaintAll(AgeButtons, kWhite);
    PaintAll(AnswerButton, kWhite);
    Text* label = button ? button->GetComponentInChildren<Text>() : nullptr;
    correct = label && label->text == kRightAnswer;
    Paint(button, kGrey);
    answerSelected = button;
    if (!correct) SetDone(kRed, false);
}

void AgePopup::HighlightAgeButton(Button* btn) {
    PaintAll(AgeButtons, kWhite);
    Paint(btn, kGrey);
}

void AgePopup::OnAge(int32_t age) {
    if (!answerSelected) {
        StartRoutine(PromptRoutine());
        return;
    }
    // Kept even when the answer was wrong; ShakeRoutine locks Done, so it cannot be confirmed from
    // there.
    mAge = age;
    StartRoutine(correct ? AcceptRoutine() : ShakeRoutine());
}

Routine AgePopup::AcceptRoutine() {
    Paint(answerSelected.get(), kGreen);
    SetDone(kWhite, true);
    co_await WaitForEndOfFrame();
}

// Shows the question in every text and enlarges the answers for a second, then puts back the
// message that Start saved from the first text.
Routine AgePopup::PromptRoutine() {
    for (auto& t : TextMsgs)
        if (t) t->text = kQuestion;
    for (auto& b : AnswerButton)
        if (b) b->transform()->SetLocalScale({1.5f, 1.5f, 0});
    co_await WaitForSeconds(1);
    for (auto& t : TextMsgs)
        if (t) t->text = msg;
    for (auto& b : AnswerButton)
        if (b) b->transform()->SetLocalScale({1, 1, 1});
    PaintAll(AgeButtons, kWhite);
    co_await WaitForEndOfFrame();
}

Routine AgePopup::ShakeRoutine() {
    SetDone(kRed, false);
    Paint(answerSelected.get(), kRed);
    GameEvents::Emit("age_gate", {{"result", "wrong_answer"}});
    for (int k = 0; k <= 8; ++k) {
        for (size_t i = 0; i < DoneBtn.size() && i < doneOffsets_.size(); ++i) {
            if (!DoneBtn[i]) continue;
            // Added to the stored offsets, not the current ones, so the steps do not pile up.
            // Moving both edges equally keeps the button's width.
            Vec2 dx{ShakeOffset(k), 0};
            DoneBtn[i]->SetOffsetMin(doneOffsets_[i].min + dx);
            DoneBtn[i]->SetOffsetMax(doneOffsets_[i].max + dx);
        }
        // The waits lengthen with k, from none to eight frame times, so the shake slows as it
        // shrinks.
        co_await WaitForSecondsRealtime(double(k) * double(Time::unscaledDeltaTime()));
    }
    // Each button goes back where the designer put it, not to the parent's corner.
    for (size_t i = 0; i < DoneBtn.size() && i < doneOffsets_.size(); ++i) {
        if (!DoneBtn[i]) continue;
        DoneBtn[i]->SetOffsetMin(doneOffsets_[i].min);
        DoneBtn[i]->SetOffsetMax(doneOffsets_[i].max);
    }
    PaintAll(AnswerButton, kWhite);
    PaintAll(AgeButtons, kWhite);
    // Forgotten only after the shake, which paints it red; the next age tap then prompts for an
    // answer again.
    answerSelected.Reset();
    co_await WaitForEndOfFrame();
}

void AgePopup::OnDone() {
    prefs::kUserAge.Set(mAge);
    PreferencesStore::Save();
    gameObject()->SetActive(false);
    GameEvents::Emit(
        "age_gate", {{"result", mAge > 0 && mAge < kAgeOfConsent ? "under_age" : "accepted"}, {"age", mAge}});
    // Emptied before the call, so a second OnDone cannot run it again and the callback may set a
    // new one.
    if (auto done = std::exchange(onDone, nullptr)) done();
}

}  // namespace us
