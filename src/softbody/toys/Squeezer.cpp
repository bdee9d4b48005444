#include "softbody/toys/Squeezer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Texture2D.h"
#include "softbody/SqueezerJob.h"
#include "state/GameManager.h"

namespace tb::Squeezer {

namespace {

void AddOnce(std::vector<int>& list, int self, int n) {
    if (n == self) return;
    if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- Set-up ----

std::vector<std::vector<int>> Squeezer::BuildNeighbors(std::span<const int> triangles, int vertexCount) {
    std::vector<std::vector<int>> lists(size_t(std::max(vertexCount, 0)));
    const auto inside = [&](int i) { return i >= 0 && i < vertexCount; };
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (!inside(a) || !inside(b) || !inside(c)) continue;
        // A vertex that is two corners of one triangle takes only its first
        // corner's pair, as the per-vertex scan does.
        AddOnce(lists[size_t(a)], a, b);
        AddOnce(lists[size_t(a)], a, c);
        if (b != a) {
            AddOnce(lists[size_t(b)], b, a);
            AddOnce(lists[size_t(b)], b, c);
        }
        if (c != a && c != b) {
            AddOnce(lists[size_t(c)], c, a);
            AddOnce(lists[size_t(c)], c, b);
        }
    }
    return lists;
}

std::vector<int> Squeezer::ScanNeighbors(std::span<const int> triangles, int index) {
    std::vector<int> list;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (index == a) {
            AddOnce(list, index, b);
            AddOnce(list, index, c);
        } else if (index == b) {
            AddOnce(list, index, a);
            AddOnce(list, index, c);
        } else if (index == c) {
            AddOnce(list, index, a);
            AddOnce(list, index, b);
        }
    }
    return list;
}

void Squeezer::Awake() { Setup(); }

void Squeezer::Setup() {
    setUp_ = false;
    vertices_.clear();
    normals_.clear();
    positions_.clear();
    pressurePower_.clear();
    pressurePowerLenght_ = {0, 0};
    pressureIndex_ = 0;

    if (!pressureTexture || pressureTexture->width() < 1 || pressureTexture->height() < 1) {
        Log::Error("Squeezer: no pressure texture; presses leave no dent");
    } else {
        const int w = pressureTexture->width(), h = pressureTexture->height();
        pressurePowerLenght_ = {w, h};
        pressurePower_.resize(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pressurePower_[size_t(y) * size_t(w) + size_t(x)] = (pressureTexture->GetPixel(x, y).r - 0.5f) * pressureDeep;
    }

    if (DecalDrawer* drawer = decalDrawer.Get()) drawer->SetSize(pressureRadius * decalSizeMult);

    auto* filter = gameObject().GetComponent<MeshFilter>();
    mesh_ = filter ? filter->mesh() : nullptr;
    if (!mesh_) {
        Log::Error("Squeezer: no mesh to squeeze on " + gameObject().name);
        return;
    }
    mesh_->MarkDynamic();
    normals_ = mesh_->normals();
    const auto& positions = mesh_->vertices();
    const int n = int(positions.size());
    if (int(normals_.size()) != n) normals_.assign(size_t(n), Vec3(0.f));
    positions_ = positions;

    const std::vector<int> triangles = mesh_->GetAllTriangles();
    std::vector<std::vector<int>> neighbours = BuildNeighbors(triangles, n);
    vertices_.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        VertexData& v = vertices_[size_t(i)];
        v.index = i;
        v.init = v.current = positions[size_t(i)];
        v.connections.reserve(neighbours[size_t(i)].size());
        for (int other : neighbours[size_t(i)])
            v.connections.push_back({other, positions[size_t(other)] - positions[size_t(i)]});
    }
    setUp_ = true;
}

std::vector<int> Squeezer::GetNeighbors(int index) const {
    std::vector<int> list;
    if (index < 0 || index >= int(vertices_.size())) return list;
    for (const Connection& c : vertices_[size_t(index)].connections) list.push_back(c.other);
    return list;
}

// ---- Presses ----

void Squeezer::AddPressure(Vec3 worldPressurePoint, Vec3 worldNormal) {
    if (pressureIndex_ >= kMaxPressures) return;
    if (!Finite(worldPressurePoint) || !Finite(worldNormal) || glm::dot(worldNormal, worldNormal) <= 0.f) {
        Log::Warning("Squeezer: a press needs a finite point and a finite, non-zero direction; ignored");
        return;
    }
    PressureData& p = pressures_[pressureIndex_++];
    const Transform& t = transform();
    p.worldPressureDirection = worldNormal;
    p.worldPressurePoint = worldPressurePoint;
    p.localPressureDirection = t.InverseTransformDirection(worldNormal);
    p.toPointSpace = CreateTransitionMatrix(p.localPressureDirection);
    p.toObjectSpace = glm::transpose(p.toPointSpace);
    p.pointPressurePointSpace = Vec3(p.toPointSpace * Vec4(t.InverseTransformPoint(worldPressurePoint), 1.f));
}

void Squeezer::PressVertices(float dt) {
    // A radius of 0 or less would divide 0 by 0 into the cell index: no dent.
    if (pressureIndex_ == 0 || pressurePower_.empty() || !(pressureRadius > 0.f)) return;
    const float r = pressureRadius;
    const float r2 = r * r;
    const int w = pressurePowerLenght_.x, h = pressurePowerLenght_.y;
    const float rate = pressureSpeed * dt;
    // The press space is a pure rotation (its rows are unit and at right
    // angles), so applying it is three dot products, and going back out with
    // only the depth changed moves the point along the depth row by the change.
    struct Rows {
        Vec3 across, up, depth;
    } rows[kMaxPressures];
    for (int k = 0; k < pressureIndex_; ++k) {
        const Mat4& m = pressures_[k].toPointSpace;  // column-major: m[column][row]
        rows[k] = {{m[0][0], m[1][0], m[2][0]}, {m[0][1], m[1][1], m[2][1]}, {m[0][2], m[1][2], m[2][2]}};
    }
    // Press by press over all vertices: each vertex still takes the presses in
    // their order, and one press's values stay in registers for the whole pass.
    // The pass works on the write-back array, which holds every vertex's
    // `current` between frames in a tenth of the memory; the return pass
    // brings the records up to date.
    const size_t n = vertices_.size();
    for (int k = 0; k < pressureIndex_; ++k) {
        const PressureData& p = pressures_[k];
        const Rows q = rows[k];
        for (size_t i = 0; i < n; ++i) {
            Vec3& current = positions_[i];
            const float cx = glm::dot(q.across, current) - p.pointPressurePointSpace.x;
            const float cy = glm::dot(q.up, current) - p.pointPressurePointSpace.y;
            if (cx * cx + cy * cy > r2) continue;
            if (glm::dot(normals_[i], p.localPressureDirection) > 0.f) continue;
            // Rounding may put a point on the rim one cell past either edge.
            const int gx = std::clamp(int(std::floor((cx + r) / (2.f * r) * float(w))), 0, w - 1);
            const int gy = std::clamp(int(std::floor((cy + r) / (2.f * r) * float(h))), 0, h - 1);
            const float target = pressurePower_[size_t(gy) * size_t(w) + size_t(gx)];
            const float z = glm::dot(q.depth, current);
            const float e = glm::dot(q.depth, vertices_[i].init);
            const float depth = e + LerpWithoutClamp(z - e, target, rate);
            current += q.depth * (depth - z);
        }
    }
}

void Squeezer::Step(float dt) {
    if (!setUp_) {
        pressureIndex_ = 0;
        return;
    }
    PressVertices(dt);
    pressureIndex_ = 0;

    const float back = std::clamp(returnSpeed * dt, 0.f, 1.f);
    for (size_t i = 0; i < vertices_.size(); ++i) {
        VertexData& v = vertices_[i];
        v.current = positions_[i] + (v.init - positions_[i]) * back;
        positions_[i] = v.current;
    }

    mesh_->SetVertices(positions_);
    mesh_->RecalculateBounds();
    mesh_->RecalculateNormals();
    // Tangents follow the texture's u direction: a mesh without UVs has none.
    if (!mesh_->uv().empty()) mesh_->RecalculateTangents();
    const auto& fresh = mesh_->normals();
    std::copy(fresh.begin(), fresh.end(), normals_.begin());
}

void Squeezer::Update() { Step(Time::deltaTime()); }

// ---- Decals ----

void Squeezer::AddDecal(const std::shared_ptr<Decal>& decal) {
    if (!decal) return;
    auto data = std::make_shared<DecalData>();
    data->decal = decal;
    data->position = transform().InverseTransformPoint(decal->position);
    data->normal = transform().InverseTransformVector(decal->normal);
    data->power = 0;
    // The fade runs at once up to its first frame and clears this mark when it
    // ends, so only a fade still running is remembered (ids start at 1).
    data->showDecalCoroutine = RoutineId{0};
    const RoutineId id = StartRoutine(FadeIn(data));
    if (data->showDecalCoroutine) data->showDecalCoroutine = id;
}

Routine Squeezer::FadeIn(std::shared_ptr<DecalData> data) {
    decals_.push_back(data);
    float timer = decalAppearTime;
    while (timer > 0.f) {
        data->power = std::clamp(1.f - timer / decalAppearTime, 0.f, 1.f) * decalMaxAlpha;
        timer -= Time::deltaTime();
        co_await NextFrame();
    }
    data->showDecalCoroutine.reset();
    data->power = decalMaxAlpha;
}

void Squeezer::RemoveDecal(const std::shared_ptr<Decal>& decal) {
    auto it = std::find_if(decals_.begin(), decals_.end(),
                           [&](const std::shared_ptr<DecalData>& d) { return d->decal == decal && !d->fadingOut; });
    if (it == decals_.end()) return;
    std::shared_ptr<DecalData> data = *it;
    if (data->showDecalCoroutine) {
        StopRoutine(*data->showDecalCoroutine);
        data->showDecalCoroutine.reset();
    }
    data->fadingOut = true;
    StartRoutine(FadeOut(std::move(data)));
}

Routine Squeezer::FadeOut(std::shared_ptr<DecalData> data) {
    // A full strength of 0 or less has nothing to fade (and 0 / 0 otherwise).
    float timer = decalMaxAlpha > 0.f ? data->power / decalMaxAlpha * decalDisappearTime : 0.f;
    while (timer > 0.f) {
        data->power = decalMaxAlpha * (1.f - std::clamp(1.f - timer / decalDisappearTime, 0.f, 1.f));
        timer -= Time::deltaTime();
        co_await NextFrame();
    }
    // The entry this fade holds, wherever others' removals have moved it.
    std::erase(decals_, data);
}

// ---- Sound ----

void Squeezer::AddSoundAtScreenPosition(Vec2 screenPosition) {
    if (!GameManager::soundOn || !soundPrefab) return;
    GameObject& copy = Instantiate(soundPrefab);
    auto* source = copy.GetComponentInChildren<AudioSource>();
    if (!source) {
        Destroy(copy);
        return;
    }
    const float width = float(std::max(Screen::Width(), 1));
    source->SetPanStereo((screenPosition.x / width - 0.5f) * soundStereoPower);
    source->Play();
    Destroy(copy, source->clip() ? source->clip()->length() : 0.f);
}

}  // namespace tb::Squeezer
