# The options every module of the collection shares: which model, and which kitctl runs it.
from __future__ import annotations


class ModuleDocFragment:
    DOCUMENTATION = r'''
options:
  model:
    description: The keyboard model.
    type: str
    required: true
    choices: [brindle, sorrel, tallow, quill]
  kitctl:
    description: The kitctl program on the managed host, a name looked up on C(PATH) or a path.
    type: str
    default: kitctl
requirements:
  - kitctl (the keyboardkit package) on the managed host.
'''
