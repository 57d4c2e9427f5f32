#pragma once
// The application base: one per process. Hosts create it, call run(), then drive Director::mainLoop.

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Calls the launch handler once; returns its result (a second call returns the first result).
    bool run();

private:
    bool m_launched = false;
    bool m_launchResult = false;
};

}  // namespace engine
