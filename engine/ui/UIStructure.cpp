/*
 * One counter shared by the whole process; readers compare it with a value they saved.
 */
#include "engine/ui/UIStructure.h"

namespace us::ui {
namespace {
uint64_t version = 0;
}

uint64_t StructureVersion() {
    return version;
}
void StructureChanged() {
    ++version;
}

}  // namespace us::ui
