/*
 * Drops the parts of a toy as physics bodies and later puts them back. ManBreakPress forwards
 * presses to the controller, which reads each part's tag as its state: kCanDrop while attached,
 * Untagged once loose. Loose gives a part its Rigidbody; the OnComplete routine removes it, moves
 * the part to the pose saved by Start and restores the tag.
 */
#include "play/ManBreakController.h"

#include <algorithm>

#include "audio/SoundManagerPernix_9.h"
#include "audio/vibratoins.h"
#include "platform/core/Random.h"
#include "platform/core/Tweens.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "play/playmode.h"

namespace tb {
namespace {

void Feedback(ClipRef SoundManagerPernix_9::*clip) {
    if (playmode* play = playmode::Instance.Get()) play->GiveCoinsOnClick();
    if (auto* sound = SoundManagerPernix_9::instance.Get()) sound->PlaySingle(sound->*clip);
    vibratoins::Vibrate();
}

// Clearing the tag makes later presses skip the part until OnComplete restores it. A body already
// there is reused.
Rigidbody& Loose(GameObject& part) {
    part.tag = "Untagged";
    Rigidbody* body = part.GetComponent<Rigidbody>();
    return body ? *body : part.AddComponent<Rigidbody>();
}

}  // namespace

void ManBreakController::Start() {
    // The three lists share one index, so an empty part entry still keeps its slot.
    allobjectsstartpos.resize(allobjects.size());
    allobjectsstartrotation.resize(allobjects.size(), Quat(1, 0, 0, 0));
    for (size_t i = 0; i < allobjects.size(); ++i)
        if (GameObject* part = allobjects[i].Get()) {
            allobjectsstartpos[i] = part->transform().localPosition();
            allobjectsstartrotation[i] = part->transform().localRotation();
        }
}

void ManBreakController::OnClickToDrop(GameObject* pressed) {
    if (!pressed || !pressed->CompareTag(kCanDrop)) return;
    Feedback(&SoundManagerPernix_9::SingleToyBreak);
    const Vec3 local = pressed->transform().localPosition();
    // The local position itself serves as the force, with 3 added on x: a part at (0, 1, 0) is
    // pushed by (3, 1, 0).
    Loose(*pressed).AddForce(Vec3(local.x + 3, local.y, local.z), ForceMode::Force);
}

void ManBreakController::OnClickToExplore() {
    if (allobjects.empty()) return;
    // With one part, that part stands for the second.
    GameObject* second = allobjects[std::min<size_t>(1, allobjects.size() - 1)].Get();
    // This test must come before the loop below, which clears the tags. Coins, sound and vibration
    // come only if the second part is still on.
    if (second && second->CompareTag(kCanDrop)) {
        Feedback(&SoundManagerPernix_9::AllToyBreak);
        StartRoutine(OnComplete());
    } else if (!reassembling_) {
        // The break leaves every part fallen: bring them back, quietly.
        StartRoutine(OnComplete());
    }
    for (const Ref<GameObject>& r : allobjects) {
        GameObject* part = r.Get();
        if (!part || !part->CompareTag(kCanDrop)) continue;
        const Vec3 local = part->transform().localPosition();
        Rigidbody& body = Loose(*part);
        body.AddForce(Vec3(local.x, local.y, local.z + Random::Range(0.f, 0.2f)), ForceMode::Force);
        const Quat q = part->transform().rotation();
        body.AddTorque(Vec3(q.x + float(Random::Range(0, 10)), q.y + float(Random::Range(0, 10)),
                            q.z + float(Random::Range(0, 10))),
                       ForceMode::Force);
    }
}

Routine ManBreakController::OnComplete() {
    reassembling_ = true;
    co_await Seconds(kReassembleAfter);
    for (size_t i = 0; i < allobjects.size(); ++i) {
        GameObject* part = allobjects[i].Get();
        if (!part) continue;
        if (Rigidbody* body = part->GetComponent<Rigidbody>()) {
            // Made kinematic first, so that forces and gravity no longer move the part when the
            // tweens take over.
            body->SetKinematic(true);
            Destroy(*body);
        }
        // The saved poses are local, so the parts return to their places relative to their parent,
        // wherever that is now.
        Tweens::LocalMove(part->transform(), allobjectsstartpos[i], kReassembleTime);
        Tweens::LocalRotate(part->transform(), Quaternion::ToEuler(allobjectsstartrotation[i]), kReassembleTime);
    }
    // The tweens run during this wait of 1 + 3 = 4 s, so parts can drop again 7.5 s after the
    // routine began.
    co_await Seconds(kReassembleTime + kBreakableAfter);
    for (const Ref<GameObject>& r : allobjects)
        if (GameObject* part = r.Get()) part->tag = kCanDrop;
    reassembling_ = false;
}

void ManBreakPress::OnPointerDown() {
    ManBreakController* c = controller.Get();
    if (!c) return;
    if (wholeToy)
        c->OnClickToExplore();
    else
        c->OnClickToDrop(&gameObject());
}

}  // namespace tb
