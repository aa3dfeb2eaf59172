# bash completion for kitctl: commands, options, models, file names and the selectors of the
# attached keyboards (from 'kitctl devices', once --model is on the line).

# The model named on the line (--model M or --model=M), if any.
_kitctl_model() {
    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --model) printf '%s\n' "${words[i + 1]}" && return ;;
        --model=*) printf '%s\n' "${words[i]#--model=}" && return ;;
        esac
    done
}

# The selectors of the model's attached keyboards that start with $cur, each with the prefix
# $1, into COMPREPLY. They are compared as plain text: compgen -W would expand what they hold.
_kitctl_selectors() {
    local model selector
    model=$(_kitctl_model)
    [[ -n $model ]] || return
    while IFS=$'\t' read -r selector _; do
        [[ $1$selector == "$cur"* ]] && COMPREPLY+=("$1$selector")
    done < <("${words[0]}" --model "$model" devices 2>/dev/null)
}

_kitctl() {
    local cur prev words cword
    local split=false
    # -s: --option=value is one word, split here into prev and cur.
    _init_completion -s -n : || return

    local models='brindle sorrel tallow quill'
    local commands='convert pack unpack show check devices read write diff legend'
    case $prev in
    --model)
        COMPREPLY=($(compgen -W "$models" -- "$cur"))
        return
        ;;
    --device)
        _kitctl_selectors ''
        __ltrim_colon_completions "$cur"
        return
        ;;
    --layer)
        COMPREPLY=($(compgen -W '1 2 3 4 5 6' -- "$cur"))
        return
        ;;
    --language)
        COMPREPLY=($(compgen -W 'en zh' -- "$cur"))
        return
        ;;
    --cell-mm)
        return
        ;;
    esac

    # The command, and how many of its own arguments (not options) stand before the word.
    local i command='' argument=0
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --model | --device | --layer | --language | --cell-mm) ((i++)) ;;
        -*) ;;
        *)
            if [[ -z $command ]]; then
                command=${words[i]}
            else
                ((argument++))
            fi
            ;;
        esac
    done

    local global='--model --help --help-all --version'
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$global" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local options='--model --help --help-all'
    case $command in
    show | devices | diff) options+=' --json' ;;
    read) options+=' --device' ;;
    write) options+=' --device --all --read-back --no-verify --json' ;;
    legend) options+=' --layer --all-layers --cell-mm --language' ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command:$argument in
    convert:0 | pack:0 | show:0 | check:0 | write:0 | legend:0) _filedir dat ;;
    unpack:0) _filedir bin ;;
    convert:1 | unpack:1 | read:0) _filedir dat ;;
    pack:1) _filedir bin ;;
    legend:1) _filedir '@(pdf|svg|png)' ;;
    diff:0 | diff:1)
        if [[ $cur == @* ]]; then
            [[ $cur == @ ]] && COMPREPLY=(@)
            _kitctl_selectors @
            __ltrim_colon_completions "$cur"
        else
            _filedir dat
        fi
        ;;
    esac
} &&
    complete -F _kitctl kitctl
