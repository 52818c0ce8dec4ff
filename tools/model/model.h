// A model file as the stand-in host holds it: one object per mesh, every face with the
// first texture coordinate channel of each of its corners, and which corners are
// selected. Faces stay as the file has them: no triangulation, no joining or splitting.
//
// Orientation: model files (as the model library hands them over) let v grow upwards
// from the bottom of the texture; the host lets v grow downwards from its top. A corner
// is read as v = 1 - v_file (rounded to float) and written back the same way. A corner
// the plug-in left unchanged is written back with the file's own value, so that the
// turn-around never touches it.
#pragma once
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <assimp/scene.h>
#include <assimp/Importer.hpp>
#include <memory>
#include <string>
#include <vector>

#include "float_bits.h"

#include "whole_file.h"

struct ModelUv {
    float u;
    float v;  // grows downwards, as the host's
};

struct ModelObject {
    std::string name;      // the mesh's name
    std::string material;  // its material's name
    unsigned materialIndex;
    unsigned vertexCount;
    bool hasUv;                          // without texture coordinates the object has no faces here
    std::vector<unsigned> faceStart;     // face f has corners faceStart[f] .. faceStart[f + 1] - 1
    std::vector<unsigned> cornerVertex;  // the mesh's vertex index of each corner
    std::vector<ModelUv> uv;             // each corner's coordinate, host orientation
    std::vector<char> selected;          // each corner's selection flag
};

struct Model {
    std::string path;
    Assimp::Importer importer;  // owns the scene until it is taken to be changed
    const aiScene* scene = nullptr;
    std::unique_ptr<aiScene> ownedScene;  // the scene once taken, or read with parts set aside
    std::vector<ModelObject> objects;
    std::string setAside;  // what reading left out of the scene, in words; empty when nothing
};

// Reading fails with one line in `error` when the library refuses the file, when it is
// empty or malformed, and (`noUv` set) when no mesh has texture coordinates. Parts the
// tool does not use (animations, cameras, lights) that the library's check refuses are
// left out of the scene instead, and `setAside` says so.
bool ReadModel(const char* path, Model* model, std::string* error, bool* noUv);

// Selection patterns: see docs/model-files.md.
enum SelectKind { kSelectAll, kSelectMesh, kSelectMaterial, kSelectRect, kSelectMixed };
struct Selector {
    SelectKind kind;
    std::string name;  // mesh or material name; "#N" names the N-th mesh or material
    float low[2];      // rectangle: u0, v0
    float high[2];     //            u1, v1
};
bool ParseSelector(const char* text, Selector* selector, std::string* error);
// Marks the corners that any selector picks (all corners when there is none).
void SelectCorners(const std::vector<Selector>& selectors, Model* model);

size_t CornerCount(const Model& model);
size_t SelectedCount(const Model& model);

// The stand-in host's mesh text of the model, float values as exact bits.
void WriteMeshText(FILE* out, const Model& model);

// A corner file: one line "UUUUUUUU VVVVVVVV" (float bits in hex) per corner, objects,
// faces and corners in order, as the stand-in host writes the document after a run.
bool ReadCornerFile(const char* path, std::vector<ModelUv>* corners, std::string* error);

// Writes the model with the coordinates `after` (one per corner of the model) to
// `outPath`, in the format its extension names (.obj, .gltf, .glb). Corners that share
// a vertex but now differ get a vertex each. Nothing is left behind on failure.
bool WriteModel(Model* model, const std::vector<ModelUv>& after, const char* outPath, std::string* error);

// An SVG of the layout before (grey, dashed) and after (blue) over the texture that the
// first selected object's material names, else over the unit square. `note` says which.
bool WritePicture(const Model& model, const std::vector<ModelUv>& after, const char* svgPath, std::string* note,
                  std::string* error);
