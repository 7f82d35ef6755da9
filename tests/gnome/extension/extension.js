// The tests' door into the shell: what a player sees (windows, the pointer, the focus) and does
// (the seat's pointer and keyboard) is asked and done through the shell's Eval call, which it
// answers only in this mode.
function init() {}

function enable() {
    global.context.unsafe_mode = true;
}

function disable() {
    global.context.unsafe_mode = false;
}
