// Writing a model back with the corners' new coordinates, through the model library.
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <assimp/Exporter.hpp>

#include <algorithm>
#include <map>
#include <utility>

#include "model.h"

// Grows a per-vertex array by the copies of `sources`, appended in order.
template <typename T>
static void AppendCopies(T** array, unsigned count, const std::vector<unsigned>& sources) {
    if (*array == nullptr || sources.empty()) {
        return;
    }
    T* grown = new T[count + sources.size()];
    for (unsigned i = 0; i < count; ++i) {
        grown[i] = (*array)[i];
    }
    for (size_t k = 0; k < sources.size(); ++k) {
        grown[count + k] = (*array)[sources[k]];
    }
    delete[] * array;
    *array = grown;
}

// The arrays that hold one entry per vertex; a mesh and its morph targets have the same.
template <typename VertexArrays>
static void AppendVertexArrays(VertexArrays* arrays, unsigned count, const std::vector<unsigned>& sources) {
    AppendCopies(&arrays->mVertices, count, sources);
    AppendCopies(&arrays->mNormals, count, sources);
    AppendCopies(&arrays->mTangents, count, sources);
    AppendCopies(&arrays->mBitangents, count, sources);
    for (unsigned k = 0; k < AI_MAX_NUMBER_OF_COLOR_SETS; ++k) {
        AppendCopies(&arrays->mColors[k], count, sources);
    }
    for (unsigned k = 0; k < AI_MAX_NUMBER_OF_TEXTURECOORDS; ++k) {
        AppendCopies(&arrays->mTextureCoords[k], count, sources);
    }
}

// Every vertex array, bone weights and morph targets included.
static void AppendVertexCopies(aiMesh* mesh, const std::vector<unsigned>& sources) {
    unsigned count = mesh->mNumVertices;
    AppendVertexArrays(mesh, count, sources);
    for (unsigned a = 0; a < mesh->mNumAnimMeshes; ++a) {
        aiAnimMesh* target = mesh->mAnimMeshes[a];
        if (target->mNumVertices == count) {
            AppendVertexArrays(target, count, sources);
            target->mNumVertices = count + (unsigned)sources.size();
        }
    }
    std::map<unsigned, std::vector<unsigned>> copiesOf;
    for (size_t k = 0; k < sources.size(); ++k) {
        copiesOf[sources[k]].push_back(count + (unsigned)k);
    }
    for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        aiBone* bone = mesh->mBones[b];
        std::vector<aiVertexWeight> weights(bone->mWeights, bone->mWeights + bone->mNumWeights);
        for (unsigned w = 0; w < bone->mNumWeights; ++w) {
            auto found = copiesOf.find(bone->mWeights[w].mVertexId);
            if (found != copiesOf.end()) {
                for (unsigned copy : found->second) {
                    weights.push_back(aiVertexWeight(copy, bone->mWeights[w].mWeight));
                }
            }
        }
        delete[] bone->mWeights;
        bone->mWeights = new aiVertexWeight[weights.size()];
        std::copy(weights.begin(), weights.end(), bone->mWeights);
        bone->mNumWeights = (unsigned)weights.size();
    }
    mesh->mNumVertices = count + (unsigned)sources.size();
}

// Puts the new coordinates into one mesh. A vertex keeps the value of the first corner
// that uses it; a corner that needs another value gets a copy of the vertex.
static void SetMeshCoordinates(aiMesh* mesh, const ModelObject& object, const ModelUv* after) {
    std::vector<aiVector3D> fileValue(object.uv.size());
    for (size_t c = 0; c < object.uv.size(); ++c) {
        const aiVector3D& original = mesh->mTextureCoords[0][object.cornerVertex[c]];
        bool unchanged =
            FloatBits(after[c].u) == FloatBits(object.uv[c].u) && FloatBits(after[c].v) == FloatBits(object.uv[c].v);
        float fileV = 1.0f - after[c].v;  // back to v growing upwards, one rounding
        fileValue[c] = unchanged ? original : aiVector3D(after[c].u, fileV, original.z);
    }
    typedef std::pair<uint32_t, uint32_t> Key;
    std::vector<std::map<Key, unsigned>> variants(mesh->mNumVertices);
    std::vector<unsigned> sources;
    std::vector<aiVector3D> copyValues;
    size_t corner = 0;
    for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
        aiFace& face = mesh->mFaces[f];
        for (unsigned j = 0; j < face.mNumIndices; ++j, ++corner) {
            unsigned vertex = object.cornerVertex[corner];
            Key key(FloatBits(fileValue[corner].x), FloatBits(fileValue[corner].y));
            std::map<Key, unsigned>& seen = variants[vertex];
            auto found = seen.find(key);
            if (found != seen.end()) {
                face.mIndices[j] = found->second;
            } else if (seen.empty()) {
                seen[key] = vertex;
                mesh->mTextureCoords[0][vertex] = fileValue[corner];
            } else {
                unsigned copy = mesh->mNumVertices + (unsigned)sources.size();
                seen[key] = copy;
                sources.push_back(vertex);
                copyValues.push_back(fileValue[corner]);
                face.mIndices[j] = copy;
            }
        }
    }
    unsigned firstCopy = mesh->mNumVertices;
    AppendVertexCopies(mesh, sources);
    for (size_t k = 0; k < copyValues.size(); ++k) {
        mesh->mTextureCoords[0][firstCopy + k] = copyValues[k];
    }
}

static const char* FormatOf(const std::string& path, unsigned* steps) {
    std::string::size_type dot = path.rfind('.');
    std::string extension = dot == std::string::npos ? "" : path.substr(dot);
    for (char& c : extension) {
        c = (char)tolower((unsigned char)c);
    }
    // glTF holds triangles, lines and points only: the written copy is triangulated
    // (the coordinates stay as they are) and sorted by kind.
    *steps = aiProcess_Triangulate | aiProcess_SortByPType;
    if (extension == ".gltf") {
        return "gltf2";
    }
    if (extension == ".glb") {
        return "glb2";
    }
    *steps = 0;
    return extension == ".obj" ? "obj" : nullptr;
}

static std::string DirectoryOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

static std::string BaseOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

static bool CopyFile(const std::string& from, const std::string& to) {
    std::string bytes, error;
    return ReadWholeFile(from, &bytes) && WriteFileWhole(to.c_str(), bytes, &error);
}

// Texture files that the materials name by a plain relative path go beside the written
// model, so that a viewer finds them there too.
static void CopyTextures(const aiScene* scene, const std::string& modelDir, const std::string& outDir) {
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        for (aiTextureType type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR}) {
            aiString name;
            if (scene->mMaterials[m]->GetTexture(type, 0, &name) != aiReturn_SUCCESS) {
                continue;
            }
            std::string relative = name.C_Str();
            std::replace(relative.begin(), relative.end(), '\\', '/');
            if (relative.compare(0, 2, "./") == 0) {
                relative.erase(0, 2);
            }
            // A file name beside the model, nothing above or below it.
            if (relative.empty() || relative[0] == '*' || relative.find('/') != std::string::npos ||
                relative.find(':') != std::string::npos || relative == "..") {
                continue;
            }
            std::string target = outDir + "/" + relative;
            struct stat info;
            if (stat(target.c_str(), &info) == 0) {
                continue;
            }
            CopyFile(modelDir + "/" + relative, target);
        }
    }
}

// The library's writers crash on some models it reads (glTF from the corpus's
// X/anim_test.x, with its own command line too): the export runs in a child process, so
// that such a model gives one line like any other refusal.
static bool ExportApart(const aiScene* scene, const char* format, const std::string& path, unsigned steps,
                        std::string* error) {
    int channel[2];
    if (pipe(channel) != 0) {
        *error = strerror(errno);
        return false;
    }
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        Assimp::Exporter exporter;
        bool done = exporter.Export(scene, format, path, steps) == aiReturn_SUCCESS;
        std::string why = done ? "" : exporter.GetErrorString();
        if (!done && why.empty()) {
            why = std::string("the model library cannot write this model as ") + format;
        }
        ssize_t ignored = write(channel[1], why.data(), why.size());
        (void)ignored;
        _exit(done ? 0 : 1);
    }
    close(channel[1]);
    if (child < 0) {
        close(channel[0]);
        *error = strerror(errno);
        return false;
    }
    std::string why;
    char chunk[512];
    ssize_t got;
    while ((got = read(channel[0], chunk, sizeof chunk)) > 0) {
        why.append(chunk, (size_t)got);
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        *error = std::string("the model library crashed writing it as ") + format + " (signal " +
                 std::to_string(WTERMSIG(status)) + ")";
        return false;
    }
    *error = why;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool WriteModel(Model* model, const std::vector<ModelUv>& after, const char* outPath, std::string* error) {
    unsigned steps = 0;
    const char* format = FormatOf(outPath, &steps);
    if (format == nullptr) {
        *error = std::string(outPath) + ": write .obj, .gltf or .glb";
        return false;
    }
    if (after.size() != CornerCount(*model)) {
        *error = "the corner file has " + std::to_string(after.size()) + " corners, the model " +
                 std::to_string(CornerCount(*model));
        return false;
    }
    if (model->ownedScene == nullptr) {
        model->ownedScene.reset(model->importer.GetOrphanedScene());  // ours to change now
    }
    aiScene* scene = model->ownedScene.get();
    size_t first = 0;
    for (size_t o = 0; o < model->objects.size(); ++o) {
        const ModelObject& object = model->objects[o];
        if (object.hasUv) {
            SetMeshCoordinates(scene->mMeshes[o], object, &after[first]);
        }
        first += object.uv.size();
    }

    // The library writes beside the model (a material file, a buffer file): all of it
    // goes to a fresh folder first and is moved into place once complete.
    std::string outDir = DirectoryOf(outPath);
    std::string staging = outDir + "/.tilvane-export-XXXXXX";
    if (mkdtemp(&staging[0]) == nullptr) {
        *error = outDir + ": " + strerror(errno);
        return false;
    }
    std::string staged = staging + "/" + BaseOf(outPath);
    bool exported = ExportApart(scene, format, staged, steps, error);
    if (!exported) {
        *error = std::string(outPath) + ": " + *error;
    }
    std::vector<std::string> made;
    if (DIR* dir = opendir(staging.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
                made.push_back(entry->d_name);
            }
        }
        closedir(dir);
    }
    for (const std::string& name : made) {
        std::string from = staging + "/" + name, to = outDir + "/" + name;
        if (exported && rename(from.c_str(), to.c_str()) != 0) {
            *error = to + ": " + strerror(errno);
            exported = false;
        }
        unlink(from.c_str());
    }
    rmdir(staging.c_str());
    if (exported) {
        CopyTextures(scene, DirectoryOf(model->path), outDir);
    }
    return exported;
}
