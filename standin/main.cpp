// tilvane-host: plays the host modeller for one run of the plug-in's command.
//
//   tilvane-host PLUGIN.dll MESH.txt [--script FILE | --steps "STEP; STEP; ..."]
//                [--timeout SECONDS] [--svg PICTURE.svg] [--bits] [--log]
//
// It opens its main window, loads the plug-in, initialises it with its own file name,
// runs the command on the mesh's current object and prints the selected corners before
// and after. Without --script or --steps the dialog waits for you.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "host_calls.h"
#include "standin_host.h"

static int Usage(void) {
    fprintf(stderr, "usage: tilvane-host PLUGIN.dll MESH.txt " kDialogAnswerUsage
                    "\n"
                    "                    [--svg PICTURE.svg] [--bits] [--log]\n");
    return 2;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        return Usage();
    }
    const char* pluginPath = argv[1];
    const char* meshPath = argv[2];
    DialogAnswer answer;
    const char* svgPath = nullptr;
    bool printBits = false, printLog = false;
    for (int i = 3; i < argc; ++i) {
        int taken = TakeDialogAnswerOption(argc, argv, &i, &answer);
        if (taken < 0) {
            return 2;
        } else if (taken > 0) {
            continue;
        } else if (strcmp(argv[i], "--svg") == 0 && i + 1 < argc) {
            svgPath = argv[++i];
        } else if (strcmp(argv[i], "--bits") == 0) {
            printBits = true;
        } else if (strcmp(argv[i], "--log") == 0) {
            printLog = true;
        } else {
            return Usage();
        }
    }

    std::string error;
    if (!LoadMeshFile(meshPath, &g_standIn.document, &error)) {
        fprintf(stderr, "%s: %s\n", meshPath, error.c_str());
        return 2;
    }
    std::vector<DriverStep> steps;
    unsigned seconds = 0;
    if (!PrepareDialogAnswer(answer, &steps, &seconds)) {
        return 2;
    }
    HostDocument before = g_standIn.document;

    g_standIn.mainWindow = CreateHostWindow("Tilvane stand-in host");
    PluginModule plugin;
    char message[512];
    if (!LoadPluginModule(pluginPath, &plugin, message, sizeof message)) {
        fprintf(stderr, "%s\n", message);
        return 2;
    }
    printf("plug-in: %s\n", EscapeBytes(plugin.MQEnumString(0)).c_str());
    if (InitPluginWithThisHost(&plugin) != 1) {
        fprintf(stderr, "MQInit answered 0: this host lacks a function the plug-in binds\n");
        return 1;
    }

    g_standIn.logging = printLog;
    DriverRecord record;
    BOOL result = RunScriptedCommand(&plugin, steps, &record, seconds);
    printf("MQModifyObject(0, doc) = %d\n", result);
    for (const std::string& seen : record.observations) {
        printf("seen: %s\n", seen.c_str());
    }
    if (printLog) {
        for (const HostCall& call : g_standIn.log) {
            printf("call: %s\n", DescribeCall(call).c_str());
        }
    }
    PrintSelectedCorners(stdout, before, g_standIn.document);
    if (printBits) {
        PrintCornerBits(stdout, g_standIn.document);
    }
    if (svgPath != nullptr && !WriteUvPicture(svgPath, before, g_standIn.document)) {
        fprintf(stderr, "cannot write %s\n", svgPath);
        return 1;
    }
    fflush(stdout);
    return record.failure.empty() ? 0 : 3;
}
