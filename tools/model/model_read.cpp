#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model.h"

static_assert(sizeof(ai_real) == 4, "the model library keeps coordinates as 32-bit floats");

// v grows upwards in the file and downwards in the host: one rounding to float.
static float TurnV(float v) {
    float turned = 1.0f - v;
    return turned;
}

// Names go into comments and notes into one line of output: keep them on one line.
static std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out;
}

// Deletes a scene's array of T and what it points to, as the scene's own destructor would.
template <typename T>
static unsigned DropAll(T*** items, unsigned* count) {
    unsigned dropped = *count;
    for (unsigned i = 0; i < dropped; ++i) {
        delete (*items)[i];
    }
    delete[] * items;
    *items = nullptr;
    *count = 0;
    return dropped;
}

static void Count(std::string* text, unsigned n, const char* one, const char* many) {
    if (n > 0) {
        *text += (text->empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
    }
}

// The library's check guards animations, cameras and lights too, which the tool neither
// shows nor writes back: a key past its animation's end must not cost the meshes. Read
// unchecked, the model loses those parts (animations first, then cameras and lights as
// well) until the check passes on the rest; the meshes and materials are always checked.
// Each read has an importer of its own: some of the library's readers keep state from
// the read before (reading an OpenGEX file twice with one importer frees twice).
// When the check never passes, `error` becomes its last word on the rest.
static aiScene* ReadSettingAside(const char* path, std::string* setAside, std::string* error) {
    for (int round = 0; round < 2; ++round) {
        Assimp::Importer importer;
        aiScene* scene = const_cast<aiScene*>(importer.ReadFile(path, 0));
        if (scene == nullptr) {
            return nullptr;
        }
        std::string dropped;
        Count(&dropped, DropAll(&scene->mAnimations, &scene->mNumAnimations), "animation", "animations");
        if (round == 1) {
            Count(&dropped, DropAll(&scene->mCameras, &scene->mNumCameras), "camera", "cameras");
            Count(&dropped, DropAll(&scene->mLights, &scene->mNumLights), "light", "lights");
        }
        if (dropped.empty()) {
            continue;
        }
        if (importer.ApplyPostProcessing(aiProcess_ValidateDataStructure) != nullptr) {
            *setAside = dropped;
            return importer.GetOrphanedScene();
        }
        *error = importer.GetErrorString();
    }
    return nullptr;
}

bool ReadModel(const char* path, Model* model, std::string* error, bool* noUv) {
    *noUv = false;
    model->path = path;
    // Only the library's validation: it rejects indices out of range and empty arrays
    // and changes nothing. Every other step (triangulation, joining vertices) would
    // change the corners.
    model->scene = model->importer.ReadFile(path, aiProcess_ValidateDataStructure);
    if (model->scene == nullptr) {
        *error = model->importer.GetErrorString();
        std::string refused = *error;
        if (refused.rfind("Validation failed", 0) == 0) {
            model->ownedScene.reset(ReadSettingAside(path, &model->setAside, error));
            model->scene = model->ownedScene.get();
            if (model->scene != nullptr) {
                model->setAside += ", which the tool does not use and the model library's check refuses (" +
                                   OneLine(refused) + "); not written back";
            }
        }
    }
    if (model->scene == nullptr) {
        if (error->empty()) {
            *error = "the model library cannot read it";
        }
        return false;
    }
    const aiScene* scene = model->scene;
    if (scene->mNumMeshes == 0) {
        *error = "no meshes";
        return false;
    }
    bool anyUv = false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        ModelObject object;
        object.name = mesh->mName.C_Str();
        object.materialIndex = mesh->mMaterialIndex;
        if (mesh->mMaterialIndex < scene->mNumMaterials) {
            aiString name;
            if (scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS) {
                object.material = name.C_Str();
            }
        }
        object.vertexCount = mesh->mNumVertices;
        object.hasUv = mesh->HasTextureCoords(0) && mesh->mNumFaces > 0;
        object.faceStart.push_back(0);
        if (object.hasUv) {
            anyUv = true;
            for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
                const aiFace& face = mesh->mFaces[f];
                for (unsigned j = 0; j < face.mNumIndices; ++j) {
                    unsigned vertex = face.mIndices[j];
                    if (vertex >= mesh->mNumVertices) {  // validation should have caught it
                        *error = "mesh " + std::to_string(m) + " face " + std::to_string(f) + ": vertex out of range";
                        return false;
                    }
                    const aiVector3D& t = mesh->mTextureCoords[0][vertex];
                    object.cornerVertex.push_back(vertex);
                    object.uv.push_back(ModelUv{t.x, TurnV(t.y)});
                }
                object.faceStart.push_back((unsigned)object.cornerVertex.size());
            }
        }
        object.selected.assign(object.uv.size(), 0);
        model->objects.push_back(object);
    }
    if (!anyUv) {
        *noUv = true;
        *error = "no texture coordinates";
        return false;
    }
    return true;
}

size_t CornerCount(const Model& model) {
    size_t count = 0;
    for (const ModelObject& object : model.objects) {
        count += object.uv.size();
    }
    return count;
}

size_t SelectedCount(const Model& model) {
    size_t count = 0;
    for (const ModelObject& object : model.objects) {
        for (char flag : object.selected) {
            count += flag != 0;
        }
    }
    return count;
}

void WriteMeshText(FILE* out, const Model& model) {
    fprintf(out, "# %s: %u objects, one per mesh; v grows downwards (the file's v turned around)\n",
            OneLine(model.path).c_str(), (unsigned)model.objects.size());
    int current = 0;
    for (size_t o = 0; o < model.objects.size(); ++o) {
        const ModelObject& object = model.objects[o];
        bool any = false;
        for (char flag : object.selected) {
            any = any || flag;
        }
        if (any) {
            current = (int)o;
            break;
        }
    }
    fprintf(out, "current %d\n", current);
    for (size_t o = 0; o < model.objects.size(); ++o) {
        const ModelObject& object = model.objects[o];
        fprintf(out, "# object %u: mesh \"%s\", material \"%s\"%s\n", (unsigned)o, OneLine(object.name).c_str(),
                OneLine(object.material).c_str(), object.hasUv ? "" : ", no texture coordinates");
        fprintf(out, "object vertices %u\n", object.vertexCount);
        for (size_t f = 0; f + 1 < object.faceStart.size(); ++f) {
            unsigned first = object.faceStart[f], end = object.faceStart[f + 1];
            fprintf(out, "face %u", end - first);
            std::string picked;
            unsigned pickedCount = 0;
            for (unsigned c = first; c < end; ++c) {
                fprintf(out, " bits:%08x bits:%08x", FloatBits(object.uv[c].u), FloatBits(object.uv[c].v));
                if (object.selected[c]) {
                    picked += " " + std::to_string(c - first);
                    ++pickedCount;
                }
            }
            if (pickedCount == end - first && pickedCount > 0) {
                fprintf(out, " select all");
            } else if (pickedCount > 0) {
                fprintf(out, " select%s", picked.c_str());
            }
            fprintf(out, "\n");
        }
    }
}

static bool ReadHex8(const char* text, uint32_t* bits) {
    uint32_t value = 0;
    for (int i = 0; i < 8; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0) {
            return false;
        }
        value = value * 16 + (uint32_t)digit;
    }
    *bits = value;
    return true;
}

bool ReadCornerFile(const char* path, std::vector<ModelUv>* corners, std::string* error) {
    FILE* file = fopen(path, "rb");
    if (file == nullptr) {
        *error = std::string(path) + ": " + strerror(errno);
        return false;
    }
    corners->clear();
    char line[64];
    unsigned number = 0;
    bool ok = true;
    while (fgets(line, sizeof line, file) != nullptr) {
        ++number;
        size_t length = strcspn(line, "\r\n");
        uint32_t u = 0, v = 0;
        if (length != 17 || line[8] != ' ' || !ReadHex8(line, &u) || !ReadHex8(line + 9, &v)) {
            *error = std::string(path) + ": line " + std::to_string(number) + " is not \"UUUUUUUU VVVVVVVV\"";
            ok = false;
            break;
        }
        corners->push_back(ModelUv{FloatFromBits(u), FloatFromBits(v)});
    }
    fclose(file);
    return ok;
}
