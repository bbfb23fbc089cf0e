/*
 * Runs the openssl command through the shell and takes the name text from its output. Each query
 * passes a path check, becomes a command line, and is read back through a pipe. A failure at any
 * of these steps leaves that query's result empty and does not disturb the others.
 */
#include "support/opensslnametext.h"

#include <stdio.h>

#include <algorithm>
#include <cctype>

namespace {

// Upper limit on the commands that run at the same time.
constexpr size_t kParallel = 16;

bool safe_path(const std::string& path) {
    // The path goes between single quotes in a shell command, so a quote in it would end the
    // quoting; spaces are refused too. The unsigned char parameter matters because isalnum does
    // not accept negative values.
    return !path.empty() && std::all_of(path.begin(), path.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '/' || c == '-';
    });
}

// The fixed command for a query, its only variable part the checked path.
std::string command(const OpensslNameText::Query& query) {
    const bool cert = query.field != OpensslNameText::Field::CrlIssuer;
    const char* field = query.field == OpensslNameText::Field::CertSubject ? "-subject" : "-issuer";
    return std::string("openssl ") + (cert ? "x509" : "crl") + " -inform DER -noout " + field +
           " -nameopt RFC2253 -in '" + query.file.string() + "' 2>/dev/null";
}

const char* prefix(OpensslNameText::Field field) {
    return field == OpensslNameText::Field::CertSubject ? "subject=" : "issuer=";
}

// The one output line without its label and line end.
std::optional<std::string> finish(FILE* pipe, OpensslNameText::Field field) {
    std::string out;
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    // Output is read to its end first; pclose then waits for the command and gives its exit
    // status.
    if (pclose(pipe) != 0) return std::nullopt;
    const std::string label = prefix(field);
    if (out.compare(0, label.size(), label) != 0 || out.empty() || out.back() != '\n') return std::nullopt;
    // For "subject=CN=Root" plus a line end, 16 characters, this takes 16 - 8 - 1 = 7 from
    // position 8: "CN=Root".
    return out.substr(label.size(), out.size() - label.size() - 1);
}

}  // namespace

bool OpensslNameText::available() {
    FILE* pipe = popen("openssl version >/dev/null 2>&1", "r");
    // popen starts a shell, so a missing openssl shows up in the exit status rather than as a null
    // pipe.
    return pipe != nullptr && pclose(pipe) == 0;
}

std::vector<std::optional<std::string>> OpensslNameText::run(const std::vector<Query>& queries) {
    std::vector<std::optional<std::string>> results(queries.size());
    // Works in batches: 40 queries run as 16, 16 and 8. The first inner loop starts a whole batch
    // before the second reads any output; merging them would run the commands one by one.
    for (size_t start = 0; start < queries.size(); start += kParallel) {
        const size_t end = std::min(queries.size(), start + kParallel);
        std::vector<FILE*> pipes(end - start, nullptr);
        for (size_t i = start; i < end; ++i)
            if (safe_path(queries[i].file.string())) pipes[i - start] = popen(command(queries[i]).c_str(), "r");
        for (size_t i = start; i < end; ++i)
            if (pipes[i - start] != nullptr) results[i] = finish(pipes[i - start], queries[i].field);
    }
    return results;
}

std::optional<std::string> OpensslNameText::run(const Query& query) { return run(std::vector<Query>{query}).front(); }
