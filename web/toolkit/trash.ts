// The resources one built shop owns and frees when it is rebuilt.

export interface Disposable {
  dispose(): void;
}

export type Trash = Disposable[];
