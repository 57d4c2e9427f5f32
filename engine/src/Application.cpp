/*
 * Keeps track of the one current application object and launches it.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

namespace {
Application* s_application = nullptr;
}

Application::Application() {
    if (s_application) {
        logError("Application: a second application object was created; the first one stays current");
        return;
    }
    s_application = this;
}

Application::~Application() {
    if (s_application == this) s_application = nullptr;
}

Application* Application::getInstance() {
    return s_application;
}

bool Application::run() {
    if (m_launched) return m_launchResult;
    // Set before the launch, so a call to run() from inside it does not launch again.
    m_launched = true;
    m_launchResult = applicationDidFinishLaunching();
    return m_launchResult;
}

}  // namespace engine
