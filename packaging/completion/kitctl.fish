# fish completion for kitctl: commands, options, models, file names and the selectors of the
# attached keyboards (from 'kitctl devices', once --model is on the line).

set -l kitctl_commands convert pack unpack show check devices read write diff legend

# The selectors of the model's attached keyboards, each with the prefix $argv[1] ('' or '@').
function __kitctl_selectors
    set -l words (commandline -opc)
    set -l model (string replace -rf -- '^--model=' '' $words)
    if set -l index (contains -i -- --model $words)
        set model $words[(math $index + 1)]
    end
    test -n "$model[1]"; or return
    for selector in ($words[1] --model $model[1] devices 2>/dev/null | string split -f1 \t)
        printf '%s%s\n' "$argv[1]" $selector
    end
end

# Whether the word being completed is argument $argv[1] (from 1) of the command.
function __kitctl_argument
    set -l words (commandline -opc)
    set -l count 0
    set -l skip 0
    for word in $words[2..-1]
        if test $skip = 1
            set skip 0
        else if contains -- $word --model --device --layer --cell-mm --language
            set skip 1
        else if not string match -q -- '-*' $word
            set count (math $count + 1)
        end
    end
    # The first word that is not an option is the command itself.
    test $count = $argv[1]
end

# Files with one of the extensions given (any letter case), and folders.
function __kitctl_files
    set -l pattern '(?i)\.('(string join '|' -- $argv)')$'
    for file in (complete -C "__fish_command_without_completions "(commandline -ct))
        if string match -q -- '*/' $file; or string match -qr -- $pattern $file
            echo $file
        end
    end
end

complete -c kitctl -f
complete -c kitctl -l model -x -a 'brindle sorrel tallow quill' -d 'keyboard model'
complete -c kitctl -s h -l help -d 'print the help and exit'
complete -c kitctl -l help-all -d 'print help for every command and exit'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -l version -d 'print the version and exit'

complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a convert -d 'read a configuration file and save it again'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a pack -d 'build the image written to the keyboard'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a unpack -d 'turn a device image into a configuration file'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a show -d 'list the programmed keys, card tracks and key properties'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a check -d 'list the records the reader cannot fully use'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a devices -d 'list the attached keyboards of the model'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a read -d 'read the keyboard into a configuration file'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a write -d 'write a configuration file into the keyboard'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a diff -d 'list the differences between two configurations'
complete -c kitctl -n "not __fish_seen_subcommand_from $kitctl_commands" -a legend -d 'print the legend sheet of the keys'

# The commands' files, by position.
complete -c kitctl -n '__fish_seen_subcommand_from convert pack show check write legend; and __kitctl_argument 1' -k -a '(__kitctl_files dat)'
complete -c kitctl -n '__fish_seen_subcommand_from unpack; and __kitctl_argument 1' -k -a '(__kitctl_files bin)'
complete -c kitctl -n '__fish_seen_subcommand_from convert unpack; and __kitctl_argument 2' -F
complete -c kitctl -n '__fish_seen_subcommand_from read; and __kitctl_argument 1' -F
complete -c kitctl -n '__fish_seen_subcommand_from pack; and __kitctl_argument 2' -k -a '(__kitctl_files bin)'
complete -c kitctl -n '__fish_seen_subcommand_from legend; and __kitctl_argument 2' -k -a '(__kitctl_files pdf svg png)'
set -l diff_side '__fish_seen_subcommand_from diff; and begin; __kitctl_argument 1; or __kitctl_argument 2; end'
complete -c kitctl -n $diff_side -k -a '(__kitctl_files dat)'
complete -c kitctl -n $diff_side -a '@ (__kitctl_selectors @)' -d keyboard

# The commands' options.
complete -c kitctl -n '__fish_seen_subcommand_from show devices diff write' -l json -d 'print JSON for scripts'
complete -c kitctl -n '__fish_seen_subcommand_from read write' -l device -x -a '(__kitctl_selectors)' -d 'keyboard to use'
complete -c kitctl -n '__fish_seen_subcommand_from write' -l all -d 'write every attached keyboard of the model'
complete -c kitctl -n '__fish_seen_subcommand_from write' -l read-back -d 'read the configuration back and compare it'
complete -c kitctl -n '__fish_seen_subcommand_from write' -l no-verify -d 'no read-back (the default)'
complete -c kitctl -n '__fish_seen_subcommand_from legend' -l layer -x -a '1 2 3 4 5 6' -d 'layer to print'
complete -c kitctl -n '__fish_seen_subcommand_from legend' -l all-layers -d 'print every layer'
complete -c kitctl -n '__fish_seen_subcommand_from legend' -l cell-mm -x -d "size of a key's cell in millimetres"
complete -c kitctl -n '__fish_seen_subcommand_from legend' -l language -x -a 'en zh' -d 'key and layer names'
