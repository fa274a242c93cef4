// Loads libOstrel.so as a host would and runs it against a separately started ostrel-sim.
// Written in the plain C style of a foreign host: function pointers from dlsym, no library headers.
#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// Loads the library with dlopen, binds seven of its exports through dlsym and checks them against
// an ostrel-sim server it spawns itself. The order is: version and CRC exports, which need no box;
// then starting the server and attaching a box at slot 1; then opening port 129, counting rings
// delivered through the call-back and closing it; then a vendor request to slot 64; and last,
// stopping the server. The call-back runs on library threads and main reads its counters, so all
// of them sit behind one mutex. Each check prints ok or FAILED, and any failure makes the exit
// status 1.
extern char** environ;

// Matches the first parameter of Setup_Tel, the function the library calls with each event code.
typedef void (*Callback)(int32_t);

static pthread_mutex_t eventsLock = PTHREAD_MUTEX_INITIALIZER;
// Counts events with code 0xFE01, which the ring check below names as the ring event.
static int ringEvents;
// Counts call-back runs on the thread that called into the library; the check expects zero.
static int eventsOnMainThread;
// Set first thing in main, before any library call can start a thread that runs onEvent.
static pthread_t mainThread;

// Runs on whatever thread the library delivers from, so it must not touch the counters without the
// lock.
static void onEvent(int32_t code) {
    pthread_mutex_lock(&eventsLock);
    if (code == 0xFE01) {
        ++ringEvents;
    }
    if (pthread_equal(pthread_self(), mainThread)) {
        ++eventsOnMainThread;
    }
    pthread_mutex_unlock(&eventsLock);
}

// Reads under the same lock onEvent writes under, so main's wait loop sees a whole value.
static int ringCount(void) {
    pthread_mutex_lock(&eventsLock);
    const int count = ringEvents;
    pthread_mutex_unlock(&eventsLock);
    return count;
}

static void sleepMs(long ms) {
    // Splits milliseconds into seconds and nanoseconds, for example 1500 gives {1, 500000000}.
    const timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

static int failures;

// Prints one result line and adds 1 to failures when ok is zero; main's exit status comes from
// failures.
static void check(int ok, const char* what) {
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    failures += ok ? 0 : 1;
}

// Runs "ostrel-sim ARGS" and keeps its output; answers its exit status.
static int sim(const char* args, char* output, size_t size) {
    char command[512];
    // Quotes the program path in single quotes and drops the simulator's stderr, so only its
    // stdout reaches the pipe.
    snprintf(command, sizeof(command), "'%s' %s 2>/dev/null", OSTREL_SIM_PROGRAM, args);
    FILE* pipe = popen(command, "r");
    if (pipe == nullptr) {
        return -1;
    }
    size_t used = 0;
    if (output != nullptr && size > 0) {
        // A single fread of at most size - 1 bytes leaves room for the terminating NUL; longer
        // output is cut off.
        used = fread(output, 1, size - 1, pipe);
        output[used] = '\0';
    } else {
        // With no buffer the output is still read to the end, so the child never blocks on a full
        // pipe.
        char scratch[256];
        while (fread(scratch, 1, sizeof(scratch), pipe) > 0) {
        }
    }
    // pclose returns the wait status, so 0 means the simulator exited with status 0; popen failure
    // gives -1 instead.
    return pclose(pipe);
}

// Declares a const local with the export's own name and its pointer type, for example BIND(V)
// gives const V_t V = reinterpret_cast<V_t>(dlsym(library, "V")).
#define BIND(name) const name##_t name = reinterpret_cast<name##_t>(dlsym(library, #name))

// Each typedef mirrors one export's signature, since the demo uses no library header.
typedef int32_t (*V_t)(void);
typedef int32_t (*Setup_Tel_t)(Callback, int32_t);
typedef int32_t (*Begin_Tel_t)(int32_t, int32_t);
typedef int32_t (*End_Tel_t)(int32_t);
typedef int32_t (*SetConfig_USB_t)(int32_t, int32_t, int32_t);
typedef int32_t (*UpdataCRC_t)(int32_t);
typedef void (*ClrCRC_t)(void);

int main(void) {
    mainThread = pthread_self();
    // mkdtemp replaces the XXXXXX in place, which is why the path is a writable array and not a
    // literal pointer.
    char directory[] = "/tmp/ostrel-demo-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        return 1;
    }
    char socketPath[256];
    snprintf(socketPath, sizeof(socketPath), "%s/sim.sock", directory);
    // The variable lands in environ, so the server spawned below and every popen'd sim command
    // inherit the same socket path as the library.
    setenv("OSTREL_SIM", socketPath, 1);

    // RTLD_NOW resolves every symbol at load, so a library missing one fails here rather than at
    // its first call.
    void* library = dlopen(OSTREL_LIBRARY_FILE, RTLD_NOW);
    if (library == nullptr) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    BIND(V);
    BIND(Setup_Tel);
    BIND(Begin_Tel);
    BIND(End_Tel);
    BIND(SetConfig_USB);
    BIND(UpdataCRC);
    BIND(ClrCRC);

    check(V() == 101, "V() is 101");
    // ClrCRC resets the running value and each UpdataCRC returns the value after its byte, so the
    // last return is the CRC of the whole string.
    ClrCRC();
    int32_t crc = 0;
    for (const char* c = "123456789"; *c != '\0'; ++c) {
        crc = UpdataCRC(*c);
    }
    check(crc == 0xBB3D, "ClrCRC, then UpdataCRC over \"123456789\" gives 0xBB3D");

    // argv needs char pointers, and string literals are const in C++, so the program name and the
    // argument are copied into arrays.
    char program[] = OSTREL_SIM_PROGRAM;
    char serve[] = "serve";
    char* serveArgs[] = {program, serve, nullptr};
    pid_t server;
    if (posix_spawn(&server, OSTREL_SIM_PROGRAM, nullptr, nullptr, serveArgs, environ) != 0) {
        return 1;
    }
    int attached = 0;
    // Up to 300 tries 50 ms apart, about 15 s; attach only succeeds once the server listens, so
    // this also waits for the server to start.
    for (int attempt = 0; attempt < 300 && !attached; ++attempt) {
        attached = sim("attach 1 gen2", nullptr, 0) == 0;
        if (!attached) {
            sleepMs(50);
        }
    }
    check(attached, "ostrel-sim serve runs; ostrel-sim attach 1 gen2");

    Setup_Tel(onEvent, 0);
    // Port 129 names slot 1, because only its low seven bits count: 129 & 0x7F = 1.
    check(Begin_Tel(129, 2) == 1, "Begin_Tel(129, 2) answers 1");
    char requests[1024];
    // The simulator prints the requests the box received; strstr looks for code 0x0f with value
    // 0xfd02 in that text.
    sim("requests 1", requests, sizeof(requests));
    check(strstr(requests, "0x0f 0xfd02") != nullptr, "the box received vendor request 15 with value 0xFD02");

    sim("ring 1 3", nullptr, 0);
    // Polls every 20 ms for at most 15000 ms in all, stopping early once three rings have arrived.
    for (int waited = 0; waited < 15000 && ringCount() < 3; waited += 20) {
        sleepMs(20);
    }
    sleepMs(500);  // ten more scans: no fourth ring may come
    check(ringCount() == 3, "ostrel-sim ring 1 3 brings event 0xFE01 three times");
    check(eventsOnMainThread == 0, "the call-back runs on threads other than the caller's");
    // Slot 1 is the only open slot, so closing it also stops the library's polling.
    End_Tel(129);

    sim("attach 64 gen1", nullptr, 0);
    // No Begin_Tel is needed for a single request; 0xC0 & 0x7F = 64 names the box just attached.
    check(SetConfig_USB(0xC0, 15, 0xFC03) == 1, "SetConfig_USB(0xC0, 15, 0xFC03) answers 1");
    sim("requests 64", requests, sizeof(requests));
    check(strstr(requests, "0x0f 0xfc03") != nullptr,
          "the box at slot 64 received vendor request 15 with 0xFC03");

    // The server gets SIGTERM and is reaped with waitpid; the check asks that it exited normally
    // with status 0.
    kill(server, SIGTERM);
    int status = 0;
    waitpid(server, &status, 0);
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, "ostrel-sim serve ends on SIGTERM");
    dlclose(library);
    rmdir(directory);
    return failures == 0 ? 0 : 1;
}
