/*
 * Keeps a global pointer to the application constructed last and, by default, stops and starts the
 * director's animation with background changes.
 */
#include "engine/Application.h"

#include "engine/Director.h"

namespace eng {

namespace {
Application* g_application = nullptr;
}

Application::Application() {
    g_application = this;
}

Application::~Application() {
    // A newer application may have registered since; its pointer must survive this destructor.
    if (g_application == this) {
        g_application = nullptr;
    }
}

Application* Application::getInstance() {
    return g_application;
}

void Application::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void Application::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

} // namespace eng
