#pragma once
// A clickable widget: a release over the button that was pressed calls the click listeners,
// unless the button is not interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace us {

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // A click from code, with the same rules.
    void Press();
};

}  // namespace us
