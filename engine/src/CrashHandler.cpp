/*
 * Turns a fatal signal into a text report on disk: signal, registers, backtrace, stack bytes and
 * memory map. install prepares what the handler will need, namely the path prefix, the callback
 * and an alternate stack for the calling thread, and registers onSignal last. On a signal,
 * onSignal claims the shared state, has writeDump fill a partial file through a DumpWriter,
 * renames it and tells the callback. It then puts the earlier handlers back, so that the process
 * ends as it would have without a report. Other threads need their own call to prepareThread,
 * because an alternate stack belongs to a single thread.
 */
#include "engine/CrashHandler.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(TA2_HAVE_LIBUNWIND) && defined(__x86_64__)
#define TA2_UNWIND_WITH_LIBUNWIND 1
#define UNW_LOCAL_ONLY
#include <libunwind.h>
#endif

// Everything below the install functions runs inside the signal handler: no allocation, no stdio,
// no locks; only system calls and code of our own on buffers prepared beforehand.

namespace engine {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr size_t kAltStackSize = 256 * 1024;  // the unwinder needs some room
// A smaller alternate stack is replaced by prepareThread: onSignal puts two 4096-byte paths on it
// and writeDump adds a writer with a 4096-byte buffer, before any unwinding starts.
constexpr size_t kMinUsableAltStack = 64 * 1024;
constexpr size_t kPathCapacity = 4096;
// install refuses a prefix when its length plus 64 reaches 4096, so the longest one accepted has
// 4031 characters.
constexpr size_t kNameReserve = 64;              // pid and extension after the prefix
constexpr uintptr_t kStackBelowSp = 256;         // the red zone and a little more
constexpr uintptr_t kStackAboveSp = 8192 - 256;  // the newest frames
constexpr int kMaxFrames = 64;

// Entry i belongs to kSignals[i]; install fills the array and restorePrevious reads it by the same
// index.
struct sigaction g_previous[kSignalCount];
char g_prefix[kPathCapacity];  // "<dir>crash-<start>-"
std::atomic<CrashDumpCallback> g_callback{nullptr};
std::atomic<void*> g_context{nullptr};
// Nothing sets this back to 0, so a process writes one report at most.
std::atomic<int> g_state{0};  // 0 armed, 1 writing a report, 2 report done
CrashHandler* g_instance = nullptr;

// ---- formatting into a fixed buffer ----

class DumpWriter {
public:
    // The descriptor stays the caller's to close. No destructor flushes, so the last bytes reach
    // the file only if the caller ends with flush().
    explicit DumpWriter(int fd) : m_fd(fd) {}
    void text(const char* s) {
        while (*s) byte(*s++);
    }
    void byte(char c) {
        // flush() empties the buffer even when writing fails, so the store below stays within
        // bounds.
        if (m_used == sizeof m_buffer) flush();
        m_buffer[m_used++] = c;
    }
    void hex(uintptr_t v, int digits = int(sizeof(uintptr_t) * 2)) {
        text("0x");
        hexDigits(v, digits);
    }
    // Writes exactly `digits` digits, highest first, and drops higher bits. For v = 0x4f and two
    // digits, shift 4 gives '4' and shift 0 gives 'f'.
    void hexDigits(uintptr_t v, int digits) {
        static const char kDigits[] = "0123456789abcdef";
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) byte(kDigits[(v >> shift) & 0xF]);
    }
    void dec(long long v) {
        char digits[24];
        int n = 0;
        // Negated as unsigned because the lowest long long has no positive counterpart. For -5
        // this is 0 - (2^64 - 5) = 5.
        unsigned long long u = v < 0 ? 0ull - (unsigned long long)v : (unsigned long long)v;
        // The body runs before the test, so that 0 still yields one digit. Digits come out lowest
        // first and are written back in reverse.
        do {
            digits[n++] = char('0' + u % 10);
            u /= 10;
        } while (u && n < int(sizeof digits));
        if (v < 0) byte('-');
        while (n) byte(digits[--n]);
    }
    void raw(const char* data, size_t n) {
        for (size_t i = 0; i < n; ++i) byte(data[i]);
    }
    // write() may take only part of the buffer, so the loop goes on from `done`. The result covers
    // every flush so far, not just this one.
    bool flush() {
        size_t done = 0;
        while (done < m_used) {
            ssize_t w = write(m_fd, m_buffer + done, m_used - done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                // Never set back to true: one failed write marks the whole report, though later
                // text is still attempted.
                m_ok = false;
                break;
            }
            done += size_t(w);
        }
        m_used = 0;
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    int m_fd;
    char m_buffer[4096];
    size_t m_used = 0;
    bool m_ok = true;
};

// Returns the index of the terminator, so that calls can be chained. Text that does not fit is
// cut; `at` must be below `capacity`, since the terminator is stored in any case.
size_t copyText(char* out, size_t at, size_t capacity, const char* s) {
    while (*s && at + 1 < capacity) out[at++] = *s++;
    out[at] = '\0';
    return at;
}

// Chains like copyText. Expects a value of zero or more, such as a pid.
size_t copyDecimal(char* out, size_t at, size_t capacity, long long v) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 && n < int(sizeof digits));
    while (n && at + 1 < capacity) out[at++] = digits[--n];
    out[at] = '\0';
    return at;
}

const char* signalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGABRT:
            return "SIGABRT";
        case SIGTRAP:
            return "SIGTRAP";
        default:
            return "?";
    }
}

// ---- the memory map ----

struct Region {
    uintptr_t start = 0, end = 0;
    bool readable = false;
};

// The mapping of /proc/self/maps that holds `address`.
bool findRegion(uintptr_t address, Region& out) {
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    // `out` stays as it was on failure. writeDump passes a default Region, whose `readable` is
    // false, and the stack readers then leave the memory alone.
    if (fd < 0) return false;
    char chunk[1024];
    // `field` and `line` outlive each read, so a line split between two chunks is parsed
    // correctly. "7f00-8000 r-xp" gives start 0x7f00, end 0x8000 and readable true.
    int field = 0;  // 0 start, 1 end, 2 first permission letter, 3 rest of the line
    Region line;
    bool found = false;
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n && !found; ++i) {
            char c = chunk[i];
            if (c == '\n') {
                // The end address is exclusive: 0x8000 belongs to the next mapping, if there is
                // one.
                if (line.start <= address && address < line.end) {
                    out = line;
                    found = true;
                }
                line = Region();
                field = 0;
                continue;
            }
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (field == 0) {
                if (c == '-')
                    field = 1;
                else if (digit >= 0)
                    line.start = (line.start << 4) | uintptr_t(digit);
            } else if (field == 1) {
                if (c == ' ')
                    field = 2;
                else if (digit >= 0)
                    line.end = (line.end << 4) | uintptr_t(digit);
            } else if (field == 2) {
                line.readable = c == 'r';
                field = 3;
            }
        }
        if (found) break;
    }
    close(fd);
    return found;
}

// Streams the file in small chunks, since its length is unknown and nothing may be allocated here.
void copyMaps(DumpWriter& w) {
    int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        w.text("(unreadable)\n");
        return;
    }
    char chunk[1024];
    for (;;) {
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        w.raw(chunk, size_t(n));
    }
    close(fd);
}

// ---- registers ----

struct MachineState {
    // These stay zero without a context or on an unknown processor; a zero pc makes the
    // frame-record walk leave out frame 0.
    uintptr_t pc = 0, sp = 0, fp = 0;
};

// Prints the registers saved when the signal arrived, not the handler's own, and returns the three
// that the stack code needs.
MachineState writeRegisters(DumpWriter& w, const ucontext_t* uc) {
    MachineState state;
    if (!uc) return state;
#if defined(__x86_64__)
    static const struct {
        const char* name;
        int index;
    } kRegs[] = {{"rax", REG_RAX}, {"rbx", REG_RBX},    {"rcx", REG_RCX}, {"rdx", REG_RDX},
                 {"rsi", REG_RSI}, {"rdi", REG_RDI},    {"rbp", REG_RBP}, {"rsp", REG_RSP},
                 {"r8", REG_R8},   {"r9", REG_R9},      {"r10", REG_R10}, {"r11", REG_R11},
                 {"r12", REG_R12}, {"r13", REG_R13},    {"r14", REG_R14}, {"r15", REG_R15},
                 {"rip", REG_RIP}, {"eflags", REG_EFL}, {"err", REG_ERR}, {"trapno", REG_TRAPNO}};
    for (const auto& r : kRegs) {
        w.text("  ");
        w.text(r.name);
        w.byte(' ');
        w.hex(uintptr_t(uc->uc_mcontext.gregs[r.index]));
        w.byte('\n');
    }
    state.pc = uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
    state.sp = uintptr_t(uc->uc_mcontext.gregs[REG_RSP]);
    state.fp = uintptr_t(uc->uc_mcontext.gregs[REG_RBP]);
#elif defined(__aarch64__)
    for (int i = 0; i < 31; ++i) {
        w.text("  x");
        w.dec(i);
        w.byte(' ');
        w.hex(uintptr_t(uc->uc_mcontext.regs[i]));
        w.byte('\n');
    }
    w.text("  sp ");
    w.hex(uintptr_t(uc->uc_mcontext.sp));
    w.text("\n  pc ");
    w.hex(uintptr_t(uc->uc_mcontext.pc));
    w.text("\n  pstate ");
    w.hex(uintptr_t(uc->uc_mcontext.pstate));
    w.byte('\n');
    state.pc = uintptr_t(uc->uc_mcontext.pc);
    state.sp = uintptr_t(uc->uc_mcontext.sp);
    // x29 is the frame pointer by the AArch64 calling convention.
    state.fp = uintptr_t(uc->uc_mcontext.regs[29]);
#elif defined(__arm__)
    // Reads the consecutive register fields as an array, so kNames must keep their exact order.
    const unsigned long* regs = &uc->uc_mcontext.arm_r0;  // r0..r10, fp, ip, sp, lr, pc, cpsr
    static const char* const kNames[] = {"r0", "r1",  "r2", "r3", "r4", "r5", "r6", "r7",  "r8",
                                         "r9", "r10", "fp", "ip", "sp", "lr", "pc", "cpsr"};
    for (int i = 0; i < 17; ++i) {
        w.text("  ");
        w.text(kNames[i]);
        w.byte(' ');
        w.hex(uintptr_t(regs[i]));
        w.byte('\n');
    }
    state.pc = uintptr_t(uc->uc_mcontext.arm_pc);
    state.sp = uintptr_t(uc->uc_mcontext.arm_sp);
    state.fp = uintptr_t(uc->uc_mcontext.arm_fp);
#elif defined(__i386__)
    static const struct {
        const char* name;
        int index;
    } kRegs[] = {{"eax", REG_EAX}, {"ebx", REG_EBX}, {"ecx", REG_ECX}, {"edx", REG_EDX}, {"esi", REG_ESI},
                 {"edi", REG_EDI}, {"ebp", REG_EBP}, {"esp", REG_ESP}, {"eip", REG_EIP}, {"eflags", REG_EFL}};
    for (const auto& r : kRegs) {
        w.text("  ");
        w.text(r.name);
        w.byte(' ');
        w.hex(uintptr_t(uc->uc_mcontext.gregs[r.index]));
        w.byte('\n');
    }
    state.pc = uintptr_t(uc->uc_mcontext.gregs[REG_EIP]);
    state.sp = uintptr_t(uc->uc_mcontext.gregs[REG_ESP]);
    state.fp = uintptr_t(uc->uc_mcontext.gregs[REG_EBP]);
#else
    w.text("  (not known for this processor)\n");
#endif
    return state;
}

// ---- backtrace ----

// The stack window and the frame records are read as raw memory, red zones of other frames
// included: not for the address checker's eyes.
#if defined(__clang__) || defined(__GNUC__)
#define TA2_RAW_MEMORY __attribute__((no_sanitize_address))
#else
#define TA2_RAW_MEMORY
#endif

void writeFrame(DumpWriter& w, int index, uintptr_t pc) {
    w.text("  #");
    w.dec(index);
    w.byte(' ');
    w.hex(pc);
    w.byte('\n');
}

TA2_RAW_MEMORY void writeBacktrace(DumpWriter& w, ucontext_t* uc, const MachineState& state,
                                   const Region& stack) {
#if defined(TA2_UNWIND_WITH_LIBUNWIND)
    (void)state;
    (void)stack;
    unw_cursor_t cursor;
    // The flag says that the context comes from an interrupted instruction, so the first address
    // is not treated as a return address.
    if (uc && unw_init_local2(&cursor, reinterpret_cast<unw_context_t*>(uc), UNW_INIT_SIGNAL_FRAME) == 0) {
        for (int i = 0; i < kMaxFrames; ++i) {
            unw_word_t ip = 0;
            if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0) break;
            writeFrame(w, i, uintptr_t(ip));
            // Zero means the last frame and a negative value an error; the frames already written
            // stay in the report.
            if (unw_step(&cursor) <= 0) break;
        }
        return;
    }
    w.text("  (unwinding failed)\n");
#else
    // Frame records: [fp] holds the caller's frame pointer, [fp + one word] the return address.
    // Followed only while they stay inside the crashing thread's stack and go up it.
    (void)uc;
    if (state.pc) writeFrame(w, 0, state.pc);
    uintptr_t fp = state.fp;
    const uintptr_t word = sizeof(uintptr_t);
    for (int i = 1; i < kMaxFrames && stack.readable; ++i) {
        // Both words of the record must lie inside the mapping and be aligned before either is
        // read, because a damaged frame pointer could otherwise fault inside the handler.
        if (fp < stack.start || fp + 2 * word > stack.end || fp % word != 0) break;
        const uintptr_t* record = reinterpret_cast<const uintptr_t*>(fp);
        uintptr_t next = record[0], ret = record[1];
        if (!ret) break;
        writeFrame(w, i, ret);
        // Callers lie at higher addresses. A record at 0x1000 pointing to 0x1040 goes on; one
        // pointing to itself or lower would loop, so the walk ends.
        if (next <= fp) break;
        fp = next;
    }
#endif
}

TA2_RAW_MEMORY void writeStackWindow(DumpWriter& w, uintptr_t sp, const Region& stack) {
    if (!stack.readable || sp < stack.start || sp >= stack.end) {
        w.text("stack (not readable)\n");
        return;
    }
    // Compares distances rather than subtracting first, so a low sp cannot wrap below zero.
    uintptr_t from = sp - stack.start > kStackBelowSp ? sp - kStackBelowSp : stack.start;
    // Lines start at multiples of 16. With sp 0x7ffd1238, the window begins at 0x7ffd1138, rounded
    // down to 0x7ffd1130, and stops before 0x7ffd3138.
    from &= ~uintptr_t(15);
    if (from < stack.start) from = stack.start;
    uintptr_t to = stack.end - sp > kStackAboveSp ? sp + kStackAboveSp : stack.end;
    w.text("stack ");
    w.hex(from);
    w.byte('-');
    w.hex(to);
    w.byte('\n');
    for (uintptr_t line = from; line < to; line += 16) {
        w.text("  ");
        w.hex(line);
        w.byte(':');
        for (uintptr_t a = line; a < line + 16 && a < to; ++a) {
            w.byte(' ');
            w.hexDigits(*reinterpret_cast<const unsigned char*>(a), 2);
        }
        w.byte('\n');
    }
}

// The closing "end" line lets a reader recognise a report that was cut short. Returns true only if
// every write went through.
bool writeDump(int fd, int sig, const siginfo_t* info, ucontext_t* uc) {
    DumpWriter w(fd);
    w.text("crash dump 1\nsignal ");
    w.dec(sig);
    w.byte(' ');
    w.text(signalName(sig));
    w.text(" code ");
    w.dec(info ? info->si_code : 0);
    if (info && info->si_code <= 0) {
        // Sent by a process (kill, abort): there is no fault address, the sender is known.
        w.text("\nsender ");
        w.dec(info->si_pid);
    } else {
        w.text("\naddress ");
        w.hex(info ? uintptr_t(info->si_addr) : 0);
    }
    w.text("\npid ");
    w.dec(getpid());
    w.text(" tid ");
    w.dec(long(syscall(SYS_gettid)));
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    w.text("\ntime ");
    w.dec(now.tv_sec);
    w.text("\nregisters\n");
    MachineState state = writeRegisters(w, uc);
    Region stack;
    // Looked up once from sp; the backtrace and the stack window both rely on these bounds.
    findRegion(state.sp, stack);
    w.text("backtrace\n");
    writeBacktrace(w, uc, state, stack);
    writeStackWindow(w, state.sp, stack);
    w.text("maps\n");
    copyMaps(w);
    w.text("end\n");
    return w.flush();
}

// ---- the handler ----

void restorePrevious() {
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

// A fault of the instruction itself happens again when the handler returns, and then reaches the
// previous handler with its real details. A signal that was sent (abort, kill) or a trap that
// does not repeat is sent again; it stays pending until the handler returns.
void giveBack(int sig, const siginfo_t* info) {
    restorePrevious();
    // A positive si_code means that the kernel raised the signal for a fault, so running the
    // instruction again raises it again.
    bool repeats = info && info->si_code > 0 && sig != SIGTRAP && sig != SIGABRT;
    // install does not set SA_NODEFER, so this signal is blocked while its handler runs.
    if (!repeats) raise(sig);
}

void onSignal(int sig, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    int expected = 0;
    // Only one thread can move the state from 0 to 1; any later arrival takes this branch, even
    // after the report is done.
    if (!g_state.compare_exchange_strong(expected, 1)) {
        // Another thread is writing its report: let it finish (for a while), then end as usual.
        for (int i = 0; i < 300 && g_state.load() == 1; ++i) {
            // 300 pauses of 10 ms limit the wait to about 3 seconds, should the writer hang.
            timespec pause{0, 10 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
        giveBack(sig, info);
        errno = savedErrno;
        return;
    }

    char partial[kPathCapacity], complete[kPathCapacity];
    size_t n = copyText(partial, 0, kPathCapacity, g_prefix);
    n = copyDecimal(partial, n, kPathCapacity, getpid());
    // Copies n + 1 bytes to include the terminator; the two paths differ only in their extension.
    std::memcpy(complete, partial, n + 1);
    copyText(partial, n, kPathCapacity, CrashHandler::kPartialExtension);
    copyText(complete, n, kPathCapacity, CrashHandler::kDumpExtension);

    bool written = false;
    const char* path = partial;
    int fd = open(partial, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        written = writeDump(fd, sig, info, static_cast<ucontext_t*>(context));
        // Synced before the rename, so that the final name does not appear ahead of the contents.
        if (fsync(fd) != 0) written = false;
        if (close(fd) != 0) written = false;
        // Even a report cut short (a full disk) is worth more than none.
        if (rename(partial, complete) == 0)
            path = complete;
        else
            written = false;
    }
    CrashDumpDescriptor descriptor;
    // Points into this function's stack: a callback that wants to keep the path must copy it.
    descriptor.path = path;
    descriptor.signal = sig;
    // Called even if no file could be opened, with `written` false. It runs inside the signal
    // handler and is bound by the same limits.
    if (CrashDumpCallback callback = g_callback.load()) callback(descriptor, g_context.load(), written);
    // Set after the callback, so waiting threads hold back until it has returned too.
    g_state.store(2);
    giveBack(sig, info);
    errno = savedErrno;
}

}  // namespace

CrashHandler* CrashHandler::instance() {
    return g_instance;
}

// Without a separate stack, a thread that overflowed its own would have no room left for the
// handler.
void CrashHandler::prepareThread() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
        current.ss_size >= kMinUsableAltStack)
        return;
    void* memory = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAltStackSize;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, nullptr) != 0) munmap(memory, kAltStackSize);
    // Otherwise kept for the thread's life: a signal may arrive at any moment.
}

// Returns null if the path would be too long, leaving an earlier installation unchanged. Later
// calls replace the prefix, callback, context and directory.
CrashHandler* CrashHandler::install(const std::string& dir, CrashDumpCallback callback, void* context) {
    std::string prefix = dir + kDumpPrefix + std::to_string((long long)time(nullptr)) + "-";
    if (prefix.size() + kNameReserve >= kPathCapacity) return nullptr;
    std::memcpy(g_prefix, prefix.c_str(), prefix.size() + 1);
    g_callback.store(callback);
    g_context.store(context);
    // Registering twice would store onSignal itself in g_previous, and giveBack would then hand
    // the signal to the same handler.
    if (!g_instance) {
        g_instance = new CrashHandler();  // lives as long as the process
        prepareThread();
#if defined(TA2_UNWIND_WITH_LIBUNWIND)
        // The unwinder sets itself up on first use; do that here rather than in a crash.
        unw_context_t here;
        unw_cursor_t cursor;
        if (unw_getcontext(&here) == 0 && unw_init_local(&cursor, &here) == 0) unw_step(&cursor);
#endif
        struct sigaction action {};
        action.sa_sigaction = onSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        // Comes last, when everything that the handler reads is in place.
        for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
    }
    g_instance->m_directory = dir;
    return g_instance;
}

}  // namespace engine
