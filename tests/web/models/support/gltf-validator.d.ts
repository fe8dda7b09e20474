// The parts of the Khronos validator's API the tests use.
declare module 'gltf-validator' {
  interface Report {
    issues: { numErrors: number; numWarnings: number; messages: { code: string; message: string; severity: number; pointer?: string }[] };
  }
  const validator: {
    validateBytes(data: Uint8Array, options?: { maxIssues?: number; uri?: string }): Promise<Report>;
  };
  export default validator;
}
