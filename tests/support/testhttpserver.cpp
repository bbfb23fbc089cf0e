#include "support/testhttpserver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(__FILE__).parent_path() / "testhttpserver.py";
// Python starts in well under a second; this only bounds a server that hangs.
constexpr int kStartMillis = 10000;

std::string quoted(const std::string& text) {
    std::string json = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            json += escape;
        } else {
            json += static_cast<char>(c);
        }
    }
    return json + "\"";
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The first line the server prints, within the start time; empty when it
// ends or stays silent.
std::string firstLine(int fd) {
    std::string line;
    pollfd watched{fd, POLLIN, 0};
    while (line.find('\n') == std::string::npos && poll(&watched, 1, kStartMillis) == 1) {
        char buffer[64];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

// Runs the script with stdout on `out`; the pid, or -1.
pid_t spawnScript(const std::vector<std::string>& args, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

}  // namespace

TestHttpServer::TestHttpServer() { dir_.write("routes.json", std::string("{}")); }

TestHttpServer::~TestHttpServer() { stop(); }

std::string TestHttpServer::start() {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return std::string("no pipe for the test HTTP server: ") + strerror(errno);
    pid_ = spawnScript({"python3", kScript.string(), "--routes", (dir_.path() / "routes.json").string(),
                        "--connections", (dir_.path() / "connections").string()},
                       pipeEnds[1]);
    close(pipeEnds[1]);
    const std::string line = pid_ > 0 ? firstLine(pipeEnds[0]) : "";
    close(pipeEnds[0]);
    if (pid_ <= 0) return "python3 cannot be started for the test HTTP server";
    port_ = std::atoi(line.c_str());
    if (port_ > 0) return {};
    stop();
    return "the test HTTP server did not report a port (python3 missing, or no port on 127.0.0.1)";
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestHttpServer::body(const std::string& path, const std::string& bytes, const std::string& contentType,
                          int status) {
    const fs::path file = dir_.write("body-" + std::to_string(++fileCount_), bytes);
    setRoute(path, "{\"kind\": \"body\", \"status\": " + std::to_string(status) +
                       ", \"content_type\": " + quoted(contentType) + ", \"file\": " + quoted(file.string()) + "}");
}

void TestHttpServer::body(const std::string& path, const TestDer::Bytes& bytes, const std::string& contentType,
                          int status) {
    body(path, std::string(bytes.begin(), bytes.end()), contentType, status);
}

void TestHttpServer::redirect(const std::string& path, const std::string& location, int status) {
    setRoute(path, "{\"kind\": \"redirect\", \"status\": " + std::to_string(status) +
                       ", \"location\": " + quoted(location) + "}");
}

void TestHttpServer::large(const std::string& path, size_t size, bool contentLength) {
    setRoute(path, "{\"kind\": \"large\", \"size\": " + std::to_string(size) +
                       ", \"content_length\": " + (contentLength ? "true" : "false") + "}");
}

void TestHttpServer::stall(const std::string& path, int seconds) {
    setRoute(path, "{\"kind\": \"stall\", \"seconds\": " + std::to_string(seconds) + "}");
}

void TestHttpServer::record(const std::string& path) {
    setRoute(path, "{\"kind\": \"body\", \"text\": \"recorded\", \"content_type\": \"text/plain\", "
                   "\"prefix\": true, \"record\": " +
                       quoted(recordFile(path)) + "}");
}

void TestHttpServer::canned(const std::string& path, const TestDer::Bytes& bytes, const std::string& contentType) {
    const fs::path file = dir_.write("body-" + std::to_string(++fileCount_), bytes);
    setRoute(path, "{\"kind\": \"body\", \"content_type\": " + quoted(contentType) + ", \"file\": " +
                       quoted(file.string()) + ", \"prefix\": true, \"record\": " + quoted(recordFile(path)) + "}");
}

void TestHttpServer::responder(const std::string& path, const std::vector<std::string>& command) {
    std::string argv;
    for (const std::string& arg : command) argv += (argv.empty() ? "" : ", ") + quoted(arg);
    setRoute(path, "{\"kind\": \"ocsp\", \"command\": [" + argv + "], \"prefix\": true, \"record\": " +
                       quoted(recordFile(path)) + "}");
}

std::optional<TestHttpServer::Request> TestHttpServer::lastRequest(const std::string& path) const {
    const std::string text = readFile(recordFile(path));
    const size_t headEnd = text.find("\n\n");
    if (headEnd == std::string::npos) return std::nullopt;
    std::istringstream head(text.substr(0, headEnd));
    Request request;
    std::string line;
    std::getline(head, line);
    const size_t space = line.find(' ');
    request.method = line.substr(0, space);
    request.target = space == std::string::npos ? "" : line.substr(space + 1);
    while (std::getline(head, line)) {
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) request.headers[lowerCase(line.substr(0, colon))] = line.substr(colon + 2);
    }
    request.body = text.substr(headEnd + 2);
    return request;
}

int TestHttpServer::connections() const { return std::atoi(readFile(dir_.path() / "connections").c_str()); }

void TestHttpServer::setRoute(const std::string& path, const std::string& json) {
    routes_[path] = json;
    std::string table = "{";
    for (const auto& [routePath, route] : routes_) table += (table.size() > 1 ? ", " : "") + quoted(routePath) + ": " + route;
    // Written aside and renamed, so the server never reads half a table.
    dir_.write("routes.json.new", table + "}");
    fs::rename(dir_.path() / "routes.json.new", dir_.path() / "routes.json");
}

void TestHttpServer::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

std::string TestHttpServer::recordFile(const std::string& path) const {
    return (dir_.path() / ("record-" + std::to_string(std::hash<std::string>{}(path)))).string();
}
