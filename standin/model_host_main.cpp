// tilvane-model-host: the stand-in host on real models. For each mesh text (as
// `tilvane-model import` writes it from a model file) it runs the plug-in's command once
// on every object that has a selected corner, making each object current in turn as a
// user would, and then writes every corner of the document to a corner file.
//
//   tilvane-model-host PLUGIN.dll [--script FILE | --steps "STEP; ..."] [--timeout SECONDS]
//                      MESH.txt=CORNERS.txt... [--jobs FILE]
//
// A jobs file holds one MESH.txt=CORNERS.txt a line, so that one start of the program
// (one Wine start) serves many models. Without --script or --steps the dialog waits for
// a person, once per object. Exit status: 0 when every run ended with OK and every
// corner file was written, 1 otherwise, 2 for bad usage or a plug-in that cannot be
// loaded.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "corner_file.h"
#include "host_calls.h"
#include "standin_host.h"

static int Usage(void) {
    fprintf(stderr, "usage: tilvane-model-host PLUGIN.dll " kDialogAnswerUsage
                    "\n"
                    "                          MESH.txt=CORNERS.txt... [--jobs FILE]\n");
    return 2;
}

struct Job {
    std::string mesh;
    std::string corners;
};

static bool AddJob(const std::string& line, std::vector<Job>* jobs) {
    std::string::size_type equals = line.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == line.size()) {
        return false;
    }
    jobs->push_back(Job{line.substr(0, equals), line.substr(equals + 1)});
    return true;
}

static bool AnySelected(const HostObject& object) {
    for (const HostFace& face : object.faces) {
        for (char flag : face.selected) {
            if (flag) {
                return true;
            }
        }
    }
    return false;
}

// Runs the command on each object with a selected corner; false if any run did not
// end with OK as the script meant it to.
static bool RunModel(const PluginModule* plugin, const std::vector<DriverStep>& steps, unsigned seconds,
                     const Job& job) {
    std::string error;
    if (!LoadMeshFile(job.mesh.c_str(), &g_standIn.document, &error)) {
        fprintf(stderr, "%s: %s\n", job.mesh.c_str(), error.c_str());
        return false;
    }
    std::vector<int> targets;
    for (size_t o = 0; o < g_standIn.document.objects.size(); ++o) {
        if (!g_standIn.document.objects[o].isNull && AnySelected(g_standIn.document.objects[o])) {
            targets.push_back((int)o);
        }
    }
    bool ok = true;
    for (size_t k = 0; k < targets.size(); ++k) {
        g_standIn.document.currentObjectIndex = targets[k];
        if (steps.empty()) {
            printf("%s: object %d (%u of %u): the dialog is open\n", job.mesh.c_str(), targets[k], (unsigned)k + 1,
                   (unsigned)targets.size());
            fflush(stdout);
        }
        DriverRecord record;
        BOOL result = RunScriptedCommand(plugin, steps, &record, seconds);
        if (result != 1 || !record.failure.empty()) {
            fprintf(stderr, "%s: object %d: MQModifyObject(0, doc) = %d%s%s\n", job.mesh.c_str(), targets[k], result,
                    record.failure.empty() ? "" : ", ", record.failure.c_str());
            for (const std::string& seen : record.observations) {
                fprintf(stderr, "  seen: %s\n", seen.c_str());
            }
            ok = false;
        }
    }
    if (!WriteCornerFile(job.corners.c_str(), g_standIn.document, &error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    printf("%s: %u objects run, corners in %s\n", job.mesh.c_str(), (unsigned)targets.size(), job.corners.c_str());
    return ok;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    const char* pluginPath = argv[1];
    DialogAnswer answer;
    std::vector<Job> jobs;
    for (int i = 2; i < argc; ++i) {
        int taken = TakeDialogAnswerOption(argc, argv, &i, &answer);
        if (taken < 0) {
            return 2;
        } else if (taken > 0) {
            continue;
        } else if (strcmp(argv[i], "--jobs") == 0 && i + 1 < argc) {
            std::string list;
            if (!ReadWholeFile(argv[++i], &list)) {
                fprintf(stderr, "cannot read %s\n", argv[i]);
                return 2;
            }
            size_t start = 0;
            while (start < list.size()) {
                size_t end = list.find('\n', start);
                std::string line = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
                start = end == std::string::npos ? list.size() : end + 1;
                if (!line.empty() && line.back() == '\r') {
                    line.pop_back();
                }
                if (!line.empty() && !AddJob(line, &jobs)) {
                    fprintf(stderr, "%s: \"%s\" is not MESH.txt=CORNERS.txt\n", argv[i], line.c_str());
                    return 2;
                }
            }
        } else if (!AddJob(argv[i], &jobs)) {
            return Usage();
        }
    }
    if (jobs.empty()) {
        return Usage();
    }
    std::vector<DriverStep> steps;
    unsigned seconds = 0;
    if (!PrepareDialogAnswer(answer, &steps, &seconds)) {
        return 2;
    }

    g_standIn.mainWindow = CreateHostWindow("Tilvane stand-in host");
    PluginModule plugin;
    char message[512];
    if (!LoadPluginModule(pluginPath, &plugin, message, sizeof message)) {
        fprintf(stderr, "%s\n", message);
        return 2;
    }
    if (InitPluginWithThisHost(&plugin) != 1) {
        fprintf(stderr, "MQInit answered 0: this host lacks a function the plug-in binds\n");
        return 2;
    }
    g_standIn.logging = false;
    unsigned failed = 0;
    for (const Job& job : jobs) {
        failed += RunModel(&plugin, steps, seconds, job) ? 0 : 1;
    }
    printf("%u of %u models run as the script meant\n", (unsigned)jobs.size() - failed, (unsigned)jobs.size());
    fflush(stdout);
    return failed == 0 ? 0 : 1;
}
