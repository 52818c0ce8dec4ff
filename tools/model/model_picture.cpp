// The picture people judge a UV tool by: the layout before and after, over the model's
// own texture.
#include <assimp/material.h>
#include <assimp/texture.h>
#include <algorithm>

#include "model.h"
#include "uv_layout_svg.h"

// The library's own encoder is not exported from its shared object; this is RFC 4648's.
static std::string Base64(const std::string& text) {
    const unsigned char* bytes = (const unsigned char*)text.data();
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t size = text.size();
    for (size_t i = 0; i < size; i += 3) {
        uint32_t group = (uint32_t)bytes[i] << 16;
        group |= i + 1 < size ? (uint32_t)bytes[i + 1] << 8 : 0;
        group |= i + 2 < size ? (uint32_t)bytes[i + 2] : 0;
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += i + 1 < size ? kDigits[(group >> 6) & 63] : '=';
        out += i + 2 < size ? kDigits[group & 63] : '=';
    }
    return out;
}

// The image kinds an SVG renderer shows, told by their first bytes.
static const char* ImageType(const std::string& bytes) {
    if (bytes.size() >= 8 && memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0) {
        return "image/png";
    }
    if (bytes.size() >= 3 && (uint8_t)bytes[0] == 0xff && (uint8_t)bytes[1] == 0xd8 && (uint8_t)bytes[2] == 0xff) {
        return "image/jpeg";
    }
    if (bytes.size() >= 4 && memcmp(bytes.data(), "GIF8", 4) == 0) {
        return "image/gif";
    }
    return nullptr;
}

// The texture of the first object with a selected corner, as a data address for the
// SVG, or empty with the reason in `note`.
static std::string TextureData(const Model& model, std::string* note) {
    const aiScene* scene = model.scene;
    const ModelObject* shown = nullptr;
    for (const ModelObject& object : model.objects) {
        if (std::find(object.selected.begin(), object.selected.end(), 1) != object.selected.end()) {
            shown = &object;
            break;
        }
    }
    aiString name;
    bool named = false;
    if (shown != nullptr && shown->materialIndex < scene->mNumMaterials) {
        const aiMaterial* material = scene->mMaterials[shown->materialIndex];
        named = material->GetTexture(aiTextureType_DIFFUSE, 0, &name) == aiReturn_SUCCESS ||
                material->GetTexture(aiTextureType_BASE_COLOR, 0, &name) == aiReturn_SUCCESS;
    }
    if (!named) {
        *note = "no texture named by the material: drawn over the unit square";
        return "";
    }
    std::string bytes;
    std::string texture = name.C_Str();
    if (const aiTexture* embedded = scene->GetEmbeddedTexture(name.C_Str())) {
        if (embedded->mHeight == 0) {  // the file's bytes as they are
            bytes.assign((const char*)embedded->pcData, embedded->mWidth);
        }
        texture = "embedded texture " + texture;
    } else {
        // Materials often name the texture by a path from the machine the model was
        // made on: look beside the model by the path, then by the file name alone.
        std::replace(texture.begin(), texture.end(), '\\', '/');
        std::string::size_type slash = model.path.rfind('/');
        std::string folder = slash == std::string::npos ? "." : model.path.substr(0, slash);
        std::string::size_type base = texture.rfind('/');
        if (!ReadWholeFile(folder + "/" + texture, &bytes) &&
            !(base != std::string::npos && ReadWholeFile(folder + "/" + texture.substr(base + 1), &bytes))) {
            *note = "texture " + texture + " not found: drawn over the unit square";
            return "";
        }
    }
    const char* type = ImageType(bytes);
    if (type == nullptr) {
        *note = texture + " is not a PNG, JPEG or GIF image: drawn over the unit square";
        return "";
    }
    *note = "drawn over " + texture;
    return std::string("data:") + type + ";base64," + Base64(bytes);
}

// The faces of one object, each corner's coordinate taken from `corners`.
static void AddFaces(std::vector<LayoutFace>* faces, const ModelObject& object, const ModelUv* corners) {
    for (size_t f = 0; f + 1 < object.faceStart.size(); ++f) {
        LayoutFace face;
        for (unsigned c = object.faceStart[f]; c < object.faceStart[f + 1]; ++c) {
            face.corners.push_back(LayoutCorner{corners[c].u, corners[c].v});
            face.selected.push_back(object.selected[c] != 0);
        }
        faces->push_back(face);
    }
}

bool WritePicture(const Model& model, const std::vector<ModelUv>& after, const char* svgPath, std::string* note,
                  std::string* error) {
    if (after.size() != CornerCount(model)) {
        *error = "the corner file has " + std::to_string(after.size()) + " corners, the model " +
                 std::to_string(CornerCount(model));
        return false;
    }
    // Objects with a selected corner are drawn.
    UvLayout layout;
    size_t first = 0;
    for (const ModelObject& object : model.objects) {
        if (std::find(object.selected.begin(), object.selected.end(), 1) != object.selected.end()) {
            AddFaces(&layout.before, object, object.uv.data());
            AddFaces(&layout.after, object, &after[first]);
        }
        first += object.uv.size();
    }
    layout.textureData = TextureData(model, note);
    return WriteFileWhole(svgPath, UvLayoutSvg(layout), error);
}
