#pragma once
// Every static the game's components share, back to the values of a fresh process. Tests
// call it between cases; each new shared static joins the list in GameStatics.cpp.
namespace us {

void ResetGameStatics();

}  // namespace us
