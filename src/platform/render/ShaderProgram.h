#pragma once
// Private: a shader compiled and linked for the live device, with the
// locations of its engine uniforms and its material properties.
#include <cstdint>
#include <string>
#include <vector>

namespace tb {
class Shader;
class Material;
}

namespace tb::detail {

class ShaderProgram {
public:
    struct Property {
        int location;
        unsigned type;  // GL type enum
        int propertyId;
        int unit;  // texture unit of a sampler, -1 otherwise
    };

    // The program of a shader for the live device, compiled on first use;
    // null when there is no device or it does not compile (reported once).
    static ShaderProgram* Get(const Shader& shader, std::string* log = nullptr);
    ~ShaderProgram();

    // Sets every material property the program reads: the material's value,
    // else the shader's default, else zero / identity / white.
    void ApplyMaterial(const Material* material, const Shader& shader) const;

    unsigned program = 0;
    uint32_t generation = 0;
    bool failed = false;
    std::vector<Property> properties;
    struct Block {
        unsigned index;
        int propertyId;
    };
    std::vector<Block> storageBlocks;  // shader storage blocks named after properties

    // Engine uniform locations (-1 when unused).
    int objectToWorld = -1, worldToObject = -1, matrixV = -1, matrixP = -1, matrixVP = -1, normalToWorld = -1;
    int cameraPosition = -1, time = -1, screenSize = -1, ambient = -1;
    int lightCount = -1, lightPosition = -1, lightColor = -1, lightParams = -1, lightSpotDirection = -1;
    int frameCount = -1;  // tb_FrameCount: frames begun, so a shader can tell this frame from the last
    int instanceCount = -1;  // tb_InstanceCount: the shader's copies per draw
};

// The source as compiled: version line (followed by "#define TB_STORAGE_BUFFERS 1"
// where shaders can write buffers), precisions, then the body.
// programAsksForStorage: some stage of the program names the storage-buffer
// extension (on GLES every stage then takes the version that has them).
std::string CompleteSource(const std::string& body, bool fragment, bool programAsksForStorage);
// Whether a stage's source names the storage-buffer extension.
bool AsksForStorageBuffers(const std::string& body);

}  // namespace tb::detail
