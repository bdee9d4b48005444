#pragma once
// Sends named moments of play to the analytics service. One object, placed in
// the first scene, survives every load; shortly after it starts it checks the
// service, switches collection on and sends the login event. Events sent
// before that are dropped, not queued.
#include <string>

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Component.h"

namespace tb {

class FirebaseAnalyticsManager : public Component {
public:
    DependencyStatus _dependencyStatus = DependencyStatus::UnavailableOther;
    static inline bool _firebaseInitialized = false;

    void Awake() override;
    void Start() override;
    Routine AssignDelay();

    static void InitializeFirebase();
    static void AnalyticsLogin();
    // Sends the event (spaces become underscores) once the service is ready;
    // before that, nothing.
    static void TriggerFirebaseEvent(const std::string& eventName);
};

}  // namespace tb
