#pragma once
// Private: the live cameras, renderers, lights and particle systems of every
// world, kept as they are enabled and disabled, so that a camera finds what
// to draw without walking the whole scene.
#include <algorithm>
#include <vector>

namespace tb {
class Camera;
class Renderer;
class Light;
class ParticleSystem;
}

namespace tb::detail {

template <class T>
class LiveList {
public:
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
    }
    void Remove(T* item) { items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end()); }
    // In the order they became live.
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

struct RenderScene {
    LiveList<Camera> cameras;
    LiveList<Renderer> renderers;
    LiveList<Light> lights;
    LiveList<ParticleSystem> particles;
};
RenderScene& Scene();

}  // namespace tb::detail
