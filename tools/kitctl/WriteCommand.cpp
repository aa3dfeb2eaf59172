/*
 * Declares the command line of write: each argument is bound to a field of one shared
 * WriteOptions, and the callback passes the filled struct to RunWrite, which does the work and
 * supplies the exit code. Contradictory choices are turned down while parsing, before RunWrite is
 * reached.
 */
#include "WriteCommand.h"

#include "KeyboardWork.h"

#include <memory>

namespace kit::ctl {

void RegisterWriteCommand(CommandRegistry& registry) {
    // Held by shared_ptr because parsing and the callback both use it after this function has
    // returned.
    auto options = std::make_shared<WriteOptions>();
    CLI::App& command = registry.Add(
        "write",
        "Write a configuration file into the keyboard (or several, or all of the model at once); each write is "
        "verified by the checksum of what the keyboard stored",
        [options](const ToolContext& context) { return RunWrite(context, *options); });
    command.add_option("IN", options->input, "configuration file to write into the keyboard (.dat)")->required();
    CLI::Option* device = command.add_option(
        "--device", options->devices, "keyboard to use, by its selector from 'devices'; repeat it for several at once");
    // Naming keyboards and taking all of them are mutually exclusive, so RunWrite never gets both
    // from this command line.
    command.add_flag("--all", options->all, "write every attached keyboard of the model at once")->excludes(device);
    CLI::Option* readBack = command.add_flag("--read-back", options->readBack,
                                             "also read the whole configuration back and compare it after the write");
    // Sets a field of its own and leaves readBack alone; giving both flags is a parse error.
    command.add_flag("--no-verify", options->noVerify, "no read-back (the default; kept for older scripts)")
        ->excludes(readBack);
    command.add_option("--backup", options->backup,
                       "read each keyboard first and save its configuration to PATH (with several keyboards, PATH "
                       "is a folder: one file each, named after the keyboard); nothing is written when it cannot "
                       "be saved whole");
    command.add_flag("--if-different", options->ifDifferent,
                     "skip a keyboard whose stored image is this file's already (asked by its checksum; a keyboard "
                     "that cannot tell is read), reported as unchanged");
    command.add_flag("--json", options->json,
                     "print JSON for scripts: every keyboard's outcome (schema in docs/kitctl.md)");
}

} // namespace kit::ctl
