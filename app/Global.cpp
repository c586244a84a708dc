/*
 * Empties its slots when destroyed and leaves the pointed-to objects alone.
 */
#include "app/Global.h"

Global::~Global() {
    gameLayer = nullptr;
    gameScene = nullptr;
    uiLayer = nullptr;
    effectSprite = nullptr;
    menuLayer = nullptr;
    cgLayer = nullptr;
    pauseLayer = nullptr;
    successLayer = nullptr;
}
