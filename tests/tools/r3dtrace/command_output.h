// Runs one of r3dtrace's commands in this process with its standard output
// and standard error caught in files, so that tests can read the lines a
// command promises as well as its exit status.
#pragma once

#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace r3d_test {

struct CommandOutput {
    int status;
    std::string out, err;
};

inline std::string FileText(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// folder holds the two files while the command runs.
inline CommandOutput RunCaptured(int (*command)(int, char **), std::vector<std::string> arguments,
                                 const std::string &folder) {
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    const std::string outPath = folder + "/command_stdout.txt";
    const std::string errPath = folder + "/command_stderr.txt";
    fflush(stdout);
    fflush(stderr);
    FILE *outFile = fopen(outPath.c_str(), "wb");
    FILE *errFile = fopen(errPath.c_str(), "wb");
    if (outFile == nullptr || errFile == nullptr) return {-1, "", "cannot catch the output"};
    const int savedOut = dup(fileno(stdout)), savedErr = dup(fileno(stderr));
    dup2(fileno(outFile), fileno(stdout));
    dup2(fileno(errFile), fileno(stderr));
    CommandOutput result{command(static_cast<int>(argv.size()), argv.data()), "", ""};
    fflush(stdout);
    fflush(stderr);
    dup2(savedOut, fileno(stdout));
    dup2(savedErr, fileno(stderr));
    close(savedOut);
    close(savedErr);
    fclose(outFile);
    fclose(errFile);
    result.out = FileText(outPath);
    result.err = FileText(errPath);
    return result;
}

} // namespace r3d_test
