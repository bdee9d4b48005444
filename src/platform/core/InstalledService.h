#pragma once
// A service the game reaches through one static point (the link opener, the
// preference store): whatever the app or a test installed, else a fallback
// made on first use, so a call before set-up or in a bare test still works.
namespace tb {

template <class Interface, class Fallback>
class InstalledService {
public:
    // Installs `service` (not owned); null goes back to the fallback.
    static void Install(Interface* service) { Installed() = service; }
    static Interface& Current() {
        Interface* service = Installed();
        return service ? *service : FallbackInstance();
    }

private:
    static Interface*& Installed() {
        static Interface* service = nullptr;
        return service;
    }
    static Fallback& FallbackInstance() {
        static Fallback fallback;
        return fallback;
    }
};

}  // namespace tb
