/* A host program as the shop's counter program uses the library: loads libHalvic.so with dlopen, runs a
   GLib main loop and takes caller numbers from the call-back, with `halvic-sim serve` as the boxes.
   Usage: load_demo LIBHALVIC HALVIC_SIM_PROGRAM */
#include <dlfcn.h>
#include <glib.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "halvic/halvic.h"

/* Path of the simulator program; simCommand runs it for each command. */
static const char* simulator;
/* Thread that loads the library; onTelNumber compares every call-back's thread against it. */
static pthread_t mainThread;
static int port1Calls;
static int wrongThreadCalls;
/* Monotonic times in microseconds of the first and latest port 1 call-back since port1Calls was
   last reset. */
static gint64 firstCallAt;
static gint64 lastCallAt;
static int failures;

/* Counts call-backs that arrive off the loading thread for any port, but only port 1 calls are
   counted and timed. */
static void HALVIC_CALL onTelNumber(int32_t port) {
    if (!pthread_equal(pthread_self(), mainThread)) {
        ++wrongThreadCalls;
    }
    if (port == 1) {
        lastCallAt = g_get_monotonic_time();
        /* Post-increment: the count is still 0 on the first call of a run, so only that call sets
           firstCallAt. */
        if (port1Calls++ == 0) {
            firstCallAt = lastCallAt;
        }
    }
}

static void check(int ok, const char* what) {
    printf("%s: %s\n", ok ? "ok  " : "FAIL", what);
    if (!ok) {
        ++failures;
    }
}

/* Runs the main loop until *value == wanted or the seconds run out. */
static int loopUntil(int (*probe)(void), int wanted, int seconds) {
    /* The deadline is in microseconds, since g_get_monotonic_time counts in those. */
    const gint64 deadline = g_get_monotonic_time() + (gint64)seconds * G_USEC_PER_SEC;
    while (probe() != wanted) {
        if (g_get_monotonic_time() > deadline) {
            return 0;
        }
        /* Blocking iteration of the default context: it sleeps until some source is ready, so the
           probe is checked again only after something ran. */
        g_main_context_iteration(NULL, TRUE);
    }
    return 1;
}

/* Runs the loop for a fixed time, so call-backs that would arrive in that window are dispatched
   and counted. */
static void loopFor(int milliseconds) {
    const gint64 until = g_get_monotonic_time() + (gint64)milliseconds * 1000;
    while (g_get_monotonic_time() < until) {
        g_main_context_iteration(NULL, TRUE);
    }
}

/* Runs `halvic-sim ARGS` and returns its first output line (static buffer). */
static const char* simCommand(const char* args) {
    /* Static, so each call overwrites the previous result; callers that keep an id copy it out
       first. */
    static char output[256];
    char command[1024];
    /* The program path is put in single quotes for the shell that popen starts. */
    snprintf(command, sizeof(command), "'%s' %s", simulator, args);
    output[0] = 0;
    FILE* pipe = popen(command, "r");
    if (pipe == NULL) {
        return output;
    }
    if (fgets(output, sizeof(output), pipe) != NULL) {
        /* Cuts the line at its newline, leaving only the text of the first line. */
        output[strcspn(output, "\n")] = 0;
    }
    pclose(pipe);
    return output;
}

/* Library entry points, filled by dlsym after the library loads. */
static int32_t (*DevCount)(void);
static int32_t (*Begin)(int32_t, int32_t);
static const char* (*GetNumber)(int32_t);
static void (*Setup)(TTelCallback, int32_t);

/* Adapts DevCount to the argument-less probe that loopUntil takes. */
static int deviceCount(void) {
    return DevCount();
}
/* Yields 1 once five port 1 call-backs have come, which is the value loopUntil is asked to wait
   for. */
static int port1CallsAtLeastFive(void) {
    return port1Calls >= 5;
}

static void takeCallOn(const char* boxId, const char* kind) {
    char args[128];
    char what[256];
    /* Resets the count so that each box's run starts from zero and firstCallAt is taken afresh. */
    port1Calls = 0;
    snprintf(args, sizeof(args), "call %s 13800138000", boxId);
    simCommand(args);
    snprintf(what, sizeof(what), "%s box: the call-back is called with port 1 repeatedly", kind);
    check(loopUntil(port1CallsAtLeastFive, 1, 30), what);
    snprintf(what, sizeof(what), "%s box: every call-back came on the loading thread", kind);
    check(wrongThreadCalls == 0, what);
    snprintf(what, sizeof(what), "%s box: one call-back about every 100 ms", kind);
    /* Allows 80 ms per gap instead of 100 ms; with 5 calls the span must be at least 4 × 80000 =
       320000 microseconds. */
    check(lastCallAt - firstCallAt >= (gint64)(port1Calls - 1) * 80000, what);
    const char* number = GetNumber(1);
    snprintf(what, sizeof(what), "%s box: GetNumber_Tel(1) returns 13800138000", kind);
    check(number != NULL && strcmp(number, "13800138000") == 0, what);
    /* A second read must give an empty string, not NULL, because the first read took the number. */
    number = GetNumber(1);
    snprintf(what, sizeof(what), "%s box: then GetNumber_Tel(1) returns \"\"", kind);
    check(number != NULL && number[0] == 0, what);
    const int callsAfterTaking = port1Calls;
    /* Half a second of dispatching, to show that taking the number also stops further call-backs
       for the port. */
    loopFor(500);
    snprintf(what, sizeof(what), "%s box: no call-back for port 1 after the number was taken", kind);
    check(port1Calls == callsAfterTaking, what);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s LIBHALVIC HALVIC_SIM_PROGRAM\n", argv[0]);
        return 2;
    }
    simulator = argv[2];
    /* Recorded before the library loads, so call-backs can be checked against the loading thread. */
    mainThread = pthread_self();

    char folder[] = "/tmp/halvic-demo-XXXXXX";
    if (mkdtemp(folder) == NULL) {
        return 1;
    }
    char socketPath[256];
    snprintf(socketPath, sizeof(socketPath), "%s/sim.sock", folder);
    /* Set before the fork so the server inherits it, and left set in this process for the library
       loaded later. */
    setenv("HALVIC_SIM", socketPath, 1);
    const pid_t server = fork();
    if (server == 0) {
        execl(simulator, simulator, "serve", (char*)NULL);
        /* Reached only if execl failed; _exit skips the exit handlers and buffered output copied
           from the parent. */
        _exit(127);
    }
    /* Waits up to 1500 × 20 ms, that is 30 seconds, for the server to create its socket file. */
    for (int i = 0; i < 1500 && access(socketPath, F_OK) != 0; ++i) {
        usleep(20000);
    }

    /* RTLD_NOW resolves all of the library's symbols at load, so a missing dependency fails here
       and not on a later call. */
    void* library = dlopen(argv[1], RTLD_NOW);
    check(library != NULL, "libHalvic.so loads");
    if (library != NULL) {
        *(void**)&DevCount = dlsym(library, "DevCount_Tel");
        *(void**)&Begin = dlsym(library, "Begin_Tel");
        *(void**)&GetNumber = dlsym(library, "GetNumber_Tel");
        *(void**)&Setup = dlsym(library, "Setup_Tel");
        Setup(onTelNumber, 0);

        check(DevCount() == 0, "no box: DevCount_Tel() is 0");
        check(Begin(1, 0) == 0, "no box: Begin_Tel(1,0) is 0");

        const char* hid = simCommand("attach hid");
        char hidId[32];
        /* Copies the box id out of the static buffer before the next simCommand overwrites it. */
        snprintf(hidId, sizeof(hidId), "%s", hid);
        check(loopUntil(deviceCount, 1, 30), "after attach hid: one box");
        check(Begin(1, 0) == 1, "Begin_Tel(1,0) is 1");
        check(Begin(2, 0) == 0, "Begin_Tel(2,0) is 0");
        takeCallOn(hidId, "HID");

        char args[64];
        snprintf(args, sizeof(args), "detach %s", hidId);
        simCommand(args);
        check(loopUntil(deviceCount, 0, 30), "after detach: no box");
        const char* ez = simCommand("attach ez");
        char ezId[32];
        snprintf(ezId, sizeof(ezId), "%s", ez);
        /* The box comes in with no call from this program, so DevCount rising to 1 shows the
           library found it by itself. */
        check(loopUntil(deviceCount, 1, 30), "after attach ez: one box (found by the rescan)");
        check(Begin(1, 0) == 1 && Begin(2, 0) == 0, "Begin_Tel answers 1 for port 1, 0 for port 2");
        takeCallOn(ezId, "Ezdll");
        snprintf(args, sizeof(args), "detach %s", ezId);
        simCommand(args);
    }

    /* Ends the simulator and reaps it so no zombie is left; rmdir then removes the folder only if
       it is empty. */
    kill(server, SIGTERM);
    waitpid(server, NULL, 0);
    rmdir(folder);
    printf("%s\n", failures == 0 ? "all checks passed" : "some checks failed");
    return failures == 0 ? 0 : 1;
}
