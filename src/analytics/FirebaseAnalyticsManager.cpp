/*
 * Brings analytics up in a chain: Start runs AssignDelay, whose dependency check answers through a
 * callback, and only the Available status leads on to InitializeFirebase. That sets the static
 * flag TriggerFirebaseEvent tests, so callers need no instance. The current service is fetched
 * anew at each use and tested for null.
 */
#include "analytics/FirebaseAnalyticsManager.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tb {

void FirebaseAnalyticsManager::Awake() { DontDestroyOnLoad(gameObject()); }

void FirebaseAnalyticsManager::Start() { StartRoutine(AssignDelay()); }

Routine FirebaseAnalyticsManager::AssignDelay() {
    co_await Seconds(0.1);
    AnalyticsService* service = AnalyticsService::Current();
    if (!service) co_return;
    Ref<FirebaseAnalyticsManager> self = this;
    // If the object is gone when the answer comes, its status is dropped, but the static
    // initialisation still runs.
    service->CheckAndFixDependencies([self](DependencyStatus status) {
        if (self) self->_dependencyStatus = status;
        if (status == DependencyStatus::Available)
            InitializeFirebase();
        else
            Log::Error("Could not resolve all Firebase dependencies: " + std::string(ToString(status)));
    });
}

void FirebaseAnalyticsManager::InitializeFirebase() {
    if (AnalyticsService* service = AnalyticsService::Current()) service->SetAnalyticsCollectionEnabled(true);
    _firebaseInitialized = true;
    AnalyticsLogin();
}

void FirebaseAnalyticsManager::AnalyticsLogin() {
    if (AnalyticsService* service = AnalyticsService::Current()) service->LogEvent(AnalyticsService::kEventLogin);
}

void FirebaseAnalyticsManager::TriggerFirebaseEvent(const std::string& eventName) {
    if (!_firebaseInitialized) return;
    // Replaced in a copy: "toy sold" goes out as "toy_sold", other characters unchanged.
    std::string name = eventName;
    std::replace(name.begin(), name.end(), ' ', '_');
    Log::Info("Firebase Event Triggered : " + name);
    if (AnalyticsService* service = AnalyticsService::Current()) service->LogEvent(name);
}

}  // namespace tb
